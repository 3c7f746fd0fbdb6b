#!/usr/bin/python3
"""Load on the render service's web routes, on loopback only: starts
lettrivex-render --serve with W workers on a free port, runs C clients for S
seconds (at most 20000 requests) on each route below, one after the other,
and prints requests per second with the median and 99th-percentile latency.
The same design goes as a project file and as JSON, so the two can be
compared. Never part of the tests.

Usage: bench/web-load.py [BUILD_DIR] [SECONDS] [CLIENTS] [WORKERS]
"""
import http.client
import json
import os
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import service_support as support  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
clients = int(sys.argv[3]) if len(sys.argv) > 3 else 4
workers = sys.argv[4] if len(sys.argv) > 4 else "2"
MAX_REQUESTS = 20000

PROJECT = b"[text]\nText=Load\n[font]\nFont=Liberation Sans\nSize=40\n[shadow]\nShadow=1\n"
DESIGN = json.dumps({"text": {"Text": "Load"}, "font": {"Font": "Liberation Sans", "Size": 40},
                     "shadow": {"Shadow": True}}).encode()
ROUTES = [
    ("POST /render, project file", "POST", "/render", PROJECT, "text/plain"),
    ("POST /render, JSON design", "POST", "/render", DESIGN, "application/json"),
    ("GET /styles/gold.png", "GET", "/styles/gold.png?text=Load", None, None),
    ("POST /styles/gold", "POST", "/styles/gold", DESIGN, "application/json"),
    ("GET /schema", "GET", "/schema", None, None),
    ("GET /", "GET", "/", None, None),
]


def run(port, method, path, body, kind):
    latencies, errors, issued = [], [0], [0]
    lock = threading.Lock()
    end = time.monotonic() + seconds

    def client():
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        mine = []
        while time.monotonic() < end:
            with lock:
                if issued[0] >= MAX_REQUESTS:
                    break
                issued[0] += 1
            sent = time.monotonic()
            connection.request(method, path, body=body, headers={"Content-Type": kind} if kind else {})
            answer = connection.getresponse()
            answer.read()
            mine.append((time.monotonic() - sent) * 1000)
            if answer.status != 200:
                with lock:
                    errors[0] += 1
        with lock:
            latencies.extend(mine)

    started = time.monotonic()
    threads = [threading.Thread(target=client) for _ in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.monotonic() - started
    latencies.sort()
    return (len(latencies) / elapsed, statistics.median(latencies),
            latencies[min(len(latencies) - 1, int(0.99 * len(latencies)))], errors[0])


service = support.RunningService(os.path.join(build, "cli", "lettrivex-render"), "--workers", workers)
try:
    print(f"{clients} clients, {seconds:g} s a route, {workers} workers")
    for name, method, path, body, kind in ROUTES:
        per_second, median, p99, errors = run(service.port, method, path, body, kind)
        print(f"{name:30} {per_second:8.1f}/s  median {median:6.1f} ms  p99 {p99:6.1f} ms  errors {errors}")
finally:
    service.stop()
