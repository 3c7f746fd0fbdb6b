"""Helpers of the web tests: lettrivex-render --serve on a free loopback port,
lettrivex-render run as a person runs it, and bounded waits.

Every process a test starts here is stopped when the test's class ends, and
killed with the test process however it ends.
"""
import contextlib
import ctypes
import os
import re
import signal
import subprocess
import tempfile
import time
import urllib.request

PR_SET_PDEATHSIG = 1


def die_with_parent():
    """Run in a child before exec: the child is killed when the test ends."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class RunningService:
    """lettrivex-render --serve on 127.0.0.1, its port read from its banner."""

    def __init__(self, program, *arguments, port=0):
        self.process = subprocess.Popen(
            [program, "--serve", f"127.0.0.1:{port}", *arguments],
            stdout=subprocess.PIPE, text=True,
            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), preexec_fn=die_with_parent)
        banner = self.process.stdout.readline()
        match = re.search(r"http://127\.0\.0\.1:(\d+)", banner)
        if not match:
            self.stop()
            raise RuntimeError(f"the service did not start: {banner!r} (its errors are above)")
        self.port = int(match.group(1))
        self.url = f"http://127.0.0.1:{self.port}"

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=30)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.kill()
        self.process.stdout.close()


def render_by_command_line(program, arguments, output):
    """lettrivex-render's own image for `arguments`, written to `output`."""
    done = subprocess.run([program, *arguments, output], capture_output=True, text=True, timeout=120,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0:
        raise AssertionError(f"lettrivex-render {arguments}: {done.stderr}")
    with open(output, "rb") as image:
        return image.read()


def wait_for(condition, seconds, what):
    """condition()'s first true value, tried until `seconds` have passed."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what}")
        time.sleep(0.05)


def get(url, timeout=30):
    with contextlib.closing(urllib.request.urlopen(url, timeout=timeout)) as answer:
        return answer.status, dict(answer.headers), answer.read()


def temporary_folder(test_case, prefix):
    folder = tempfile.TemporaryDirectory(prefix=prefix)
    test_case.addClassCleanup(folder.cleanup)
    return folder.name
