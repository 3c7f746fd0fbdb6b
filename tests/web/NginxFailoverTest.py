"""deploy/nginx.conf in front of three copies of lettrivex-render --serve, all
on loopback: nginx (nginx-light) runs as an unprivileged process with its own
prefix, configuration and pid file in a temporary folder. A bounded load of
renders goes through it; one copy is killed midway. Every request is
answered with its own image, except at most those that were under way when
the copy died, and the copies left answer everything after.

Usage: NginxFailoverTest.py PATH/TO/lettrivex-render [unittest arguments]
"""
import json
import os
import pwd
import re
import signal
import socket
import subprocess
import sys
import threading
import time
import unittest
import urllib.error
import urllib.request
from concurrent.futures import ThreadPoolExecutor

import service_support as support

PROGRAM = None  # set from the command line
NGINX = "/usr/sbin/nginx"
DEPLOYED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "deploy", "nginx.conf")

REQUESTS = 240  # the whole load
CLIENTS = 6     # requests under way at once
KILL_AFTER = 80 # answers before one copy is killed
TEXTS = [f"Copy {n}" for n in range(12)]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def site_for(ports, listen):
    """deploy/nginx.conf with the test's copies and port."""
    with open(DEPLOYED, encoding="utf-8") as file:
        site = file.read()
    servers = re.findall(r"^\s*server 127\.0\.0\.1:\d+ .*;$", site, re.M)
    if len(servers) != len(ports):
        raise AssertionError(f"deploy/nginx.conf names {len(servers)} copies, the test starts {len(ports)}")
    for line, port in zip(servers, ports):
        site = site.replace(line, re.sub(r":\d+ ", f":{port} ", line), 1)
    site, listens = re.subn(r"listen \d+;", f"listen 127.0.0.1:{listen};", site)
    if listens != 1:
        raise AssertionError("deploy/nginx.conf has no single listen line")
    return site


def main_config(folder, site):
    """The rest of an nginx configuration, everything it writes inside `folder`."""
    paths = {name: os.path.join(folder, name) for name in ("body", "proxy", "fastcgi", "uwsgi", "scgi")}
    return f"""daemon off;
worker_processes 2;
pid {folder}/nginx.pid;
error_log {folder}/error.log warn;
events {{ worker_connections 256; }}
http {{
    log_format copies '$status $upstream_addr $request';
    access_log {folder}/access.log copies;
    client_body_temp_path {paths['body']};
    proxy_temp_path {paths['proxy']};
    fastcgi_temp_path {paths['fastcgi']};
    uwsgi_temp_path {paths['uwsgi']};
    scgi_temp_path {paths['scgi']};
    include {site};
}}
"""


def as_nobody():
    """Run before exec: nginx never runs with the test's privileges."""
    support.die_with_parent()
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)


def design(text):
    return json.dumps({"text": {"Text": text}, "font": {"Font": "Liberation Sans", "Size": 40},
                       "shadow": {"Shadow": True}}).encode()


def render(url, text):
    request = urllib.request.Request(url + "/render", data=design(text), method="POST",
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read()
    except OSError as failure:
        return None, str(failure).encode()


class NginxFailoverTest(unittest.TestCase):
    def setUp(self):
        self.folder = support.temporary_folder(self, "lettrivex-nginx-")
        os.chmod(self.folder, 0o755)
        if os.geteuid() == 0:
            os.chown(self.folder, pwd.getpwnam("nobody").pw_uid, -1)
        self.copies = []
        for _ in range(3):
            copy = support.RunningService(PROGRAM, "--workers", "1")
            self.addCleanup(copy.stop)
            self.copies.append(copy)
        self.port = free_port()
        site = os.path.join(self.folder, "lettrivex.conf")
        with open(site, "w", encoding="utf-8") as file:
            file.write(site_for([copy.port for copy in self.copies], self.port))
        config = os.path.join(self.folder, "nginx.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(main_config(self.folder, site))
        self.nginx = subprocess.Popen([NGINX, "-p", self.folder, "-e", os.path.join(self.folder, "error.log"), "-c", config], preexec_fn=as_nobody,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(self.stop_nginx)
        self.url = f"http://127.0.0.1:{self.port}"
        support.wait_for(lambda: self.nginx.poll() is not None or self.answers_health(), 30, "nginx")
        self.assertIsNone(self.nginx.poll(), self.nginx.stderr.read().decode())

    def answers_health(self):
        try:
            return support.get(self.url + "/healthz", timeout=5)[0] == 200
        except OSError:
            return False

    def stop_nginx(self):
        if self.nginx.poll() is None:
            self.nginx.send_signal(signal.SIGQUIT)  # graceful: the requests under way finish
            try:
                self.nginx.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.nginx.kill()
                self.nginx.wait()
        self.nginx.stderr.close()

    def test_a_copy_killed_midway_loses_at_most_the_requests_it_was_rendering(self):
        # Each text's image, from a copy directly.
        expected = {text: render(self.copies[0].url, text) for text in TEXTS}
        for text, (status, _) in expected.items():
            self.assertEqual(status, 200, text)

        lock = threading.Lock()
        answered = 0
        killed_at = None
        victim = self.copies[1]

        def one(number):
            nonlocal answered, killed_at
            text = TEXTS[number % len(TEXTS)]
            started = time.monotonic()
            status, body = render(self.url, text)
            ended = time.monotonic()
            with lock:
                answered += 1
                if answered == KILL_AFTER and killed_at is None:
                    victim.kill()
                    killed_at = time.monotonic()
            return number, text, started, ended, status, body

        with ThreadPoolExecutor(max_workers=CLIENTS) as pool:
            results = list(pool.map(one, range(REQUESTS)))

        self.assertIsNotNone(killed_at)
        lost = []
        for number, text, started, ended, status, body in results:
            if status == 200:
                self.assertEqual(body, expected[text][1], f"request {number} got another image")
                continue
            # Only a request under way at the kill may fail.
            self.assertTrue(started <= killed_at <= ended,
                            f"request {number} failed ({status} {body[:200]!r}) though it was not under way "
                            "when the copy was killed")
            lost.append(number)
        self.assertLessEqual(len(lost), CLIENTS)
        # The copies left share what came after.
        after = [r for r in results if r[2] > killed_at]
        self.assertTrue(after)
        self.assertTrue(all(r[4] == 200 for r in after))
        # The editor comes through with its safety headers.
        status, headers, _ = support.get(self.url + "/")
        self.assertEqual(status, 200)
        self.assertIn("default-src 'self'", headers["Content-Security-Policy"])
        # Every copy took its share, the killed one too, through nginx.
        with open(os.path.join(self.folder, "access.log"), encoding="utf-8") as log:
            served = log.read()
        for copy in self.copies:
            self.assertIn(f"127.0.0.1:{copy.port}", served)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
