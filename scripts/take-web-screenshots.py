#!/usr/bin/python3
"""Retakes the README's pictures of the web editor, docs/web-editor.png
(1280 x 800) and docs/web-editor-phone.png (390 x 844, a phone's screen
emulated), in headless Chromium against a service of the build on loopback.

Usage: scripts/take-web-screenshots.py [BUILD_DIR]
"""
import os
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

import service_support as support  # noqa: E402

TEXT, STYLE = "Open late", "sunset"


def take(url, width, height, phone, output, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                     f"--user-data-dir={profile}", f"--window-size={max(width, 500)},{height}"):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
        browser.get(url)
        current = lambda: browser.execute_script("return document.body.dataset.preview === 'current'")
        support.wait_for(current, 60, "the preview")
        box = browser.find_element(By.ID, "field-text-Text")
        box.clear()
        box.send_keys(TEXT)
        style = browser.find_element(By.CSS_SELECTOR, f'#styles button[data-style="{STYLE}"]')
        browser.execute_script("arguments[0].click()", style)
        support.wait_for(lambda: style.get_attribute("aria-pressed") == "true", 60, "the style")
        time.sleep(1.5)  # the thumbnails follow the text after a pause
        support.wait_for(current, 60, "the preview")
        browser.execute_script("window.scrollTo(0, 0)")
        browser.save_screenshot(output)
    finally:
        browser.quit()


build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
service = support.RunningService(os.path.join(build, "cli", "lettrivex-render"), "--workers", "3")
try:
    with tempfile.TemporaryDirectory(prefix="lettrivex-shots-") as scratch:
        take(service.url + "/", 1280, 800, False, os.path.join(ROOT, "docs", "web-editor.png"),
             os.path.join(scratch, "wide"))
        take(service.url + "/", 390, 844, True, os.path.join(ROOT, "docs", "web-editor-phone.png"),
             os.path.join(scratch, "phone"))
finally:
    service.stop()
