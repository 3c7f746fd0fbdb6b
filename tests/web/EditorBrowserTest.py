"""The web editor in a real browser (headless Chromium through Selenium),
served by lettrivex-render --serve: typing, a style, the preview, and a
download that is byte for byte lettrivex-render's image of the same design,
on a desktop's screen and a phone's; the main controls by keyboard alone;
import and export of .art files; the page's safety headers.

Usage: EditorBrowserTest.py PATH/TO/lettrivex-render [unittest arguments]
Chromium's profile and the downloads live in temporary folders.
"""
import configparser
import json
import os
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.action_chains import ActionChains

import service_support as support

PROGRAM = None  # set from the command line
WAIT = 60       # seconds any one wait may take


class EditorBrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = support.RunningService(PROGRAM, "--workers", "2")
        cls.addClassCleanup(cls.service.stop)
        cls.scratch = support.temporary_folder(cls, "lettrivex-browser-")

    def setUp(self):
        self.downloads = os.path.join(self.scratch, self.id().rsplit(".", 1)[-1])
        os.makedirs(self.downloads)
        self.browser = self.start_browser(1280, 800)

    def start_browser(self, width, height, phone=False):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         f"--user-data-dir={os.path.join(self.downloads, 'profile')}",
                         f"--window-size={width},{height}", "--no-first-run", "--disable-extensions"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"download.default_directory": self.downloads,
                                                  "download.prompt_for_download": False})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.addCleanup(browser.quit)
        browser.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        if phone:
            # A headless window is at least 500 pixels wide: a phone's screen is emulated.
            browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
        browser.set_page_load_timeout(WAIT)
        browser.get(self.service.url + "/")
        self.wait_until_current(browser)
        return browser

    # ---- waiting for the page ----

    def wait_until_current(self, browser=None):
        """The preview shows the design the form holds."""
        browser = browser or self.browser
        support.wait_for(lambda: browser.execute_script(
            "return document.body.dataset.preview === 'current' && document.getElementById('preview').complete"
            " && document.getElementById('preview').naturalWidth > 0"), WAIT, "the preview")

    def downloaded(self, name):
        path = os.path.join(self.downloads, name)
        support.wait_for(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"), WAIT,
                         f"the download {name}")
        with open(path, "rb") as file:
            return file.read()

    def field(self, section, key):
        return self.browser.find_element(By.ID, f"field-{section}-{key}")

    def style_button(self, name):
        return self.browser.find_element(By.CSS_SELECTOR, f'#styles button[data-style="{name}"]')

    def wait_for_style(self, name):
        support.wait_for(lambda: self.style_button(name).get_attribute("aria-pressed") == "true", WAIT,
                         f"the style {name}")

    def expected(self, arguments, name):
        return support.render_by_command_line(PROGRAM, arguments, os.path.join(self.downloads, "expected-" + name))

    # ---- the tests ----

    def type_pick_and_download(self, text, style):
        box = self.field("text", "Text")
        box.clear()
        box.send_keys(text)
        support.wait_for(lambda: self.style_button(style).is_displayed(), WAIT, "the gallery")
        self.browser.execute_script("arguments[0].scrollIntoView({block: 'center'})", self.style_button(style))
        self.style_button(style).click()
        self.wait_for_style(style)
        self.wait_until_current()
        self.browser.find_element(By.ID, "download").click()
        image = self.downloaded("lettrivex.png")
        self.assertEqual(image, self.expected(["--style", style, "--text", text], "lettrivex.png"))
        # The preview on show is an image of the same size (the page may not
        # read its own blobs back: its policy lets it connect to the service only).
        shown = self.browser.execute_script(
            "const p = document.getElementById('preview'); return [p.naturalWidth, p.naturalHeight];")
        self.assertEqual(shown, [int.from_bytes(image[16:20], "big"), int.from_bytes(image[20:24], "big")])

    def test_typed_text_in_a_style_downloads_the_command_lines_image(self):
        self.type_pick_and_download("Hello web", "wood")
        # The other formats too, as the command line writes them.
        for format, extension in (("jpg", "jpg"), ("webp", "webp"), ("svg", "svg")):
            with self.subTest(format=format):
                self.browser.find_element(By.CSS_SELECTOR, f'#format option[value="{format}"]').click()
                self.browser.find_element(By.ID, "download").click()
                self.assertEqual(self.downloaded(f"lettrivex.{extension}"),
                                 self.expected(["--style", "wood", "--text", "Hello web"], f"lettrivex.{extension}"))

    def test_the_same_on_a_phone_sized_screen(self):
        self.browser.quit()
        self.browser = self.start_browser(390, 844, phone=True)
        self.assertEqual(self.browser.execute_script("return window.innerWidth"), 390)
        # Nothing wider than the screen: no sideways scrolling.
        self.assertLessEqual(self.browser.execute_script("return document.documentElement.scrollWidth"), 390)
        self.type_pick_and_download("Phone", "neon")

    def tab_to(self, selector, limit=300):
        """Presses Tab until the element `selector` has the focus."""
        actions = ActionChains(self.browser)
        for _ in range(limit):
            if self.browser.execute_script("return document.activeElement.matches(arguments[0])", selector):
                return
            actions.send_keys(Keys.TAB).perform()
        self.fail(f"Tab never reached {selector}")

    def test_the_main_controls_work_by_keyboard_alone(self):
        keys = ActionChains(self.browser)
        self.tab_to("#field-text-Text")
        keys.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys("Keys").perform()
        self.tab_to('#styles button[data-style="gold"]')
        keys.send_keys(Keys.ENTER).perform()
        self.wait_for_style("gold")
        self.tab_to("#field-font-Size")
        keys.send_keys(Keys.ARROW_UP).send_keys(Keys.ARROW_UP).perform()
        self.tab_to("#field-shadow-Shadow")
        keys.send_keys(Keys.SPACE).perform()  # gold has a shadow: it goes
        self.tab_to("#field-image-SizeMode")
        keys.send_keys(Keys.ARROW_DOWN).perform()  # Preview size -> Fit to text
        self.wait_until_current()
        self.tab_to("#export")
        keys.send_keys(Keys.ENTER).perform()
        project = self.downloaded("design.art").decode("utf-8")
        self.tab_to("#download")
        keys.send_keys(Keys.ENTER).perform()
        image = self.downloaded("lettrivex.png")

        design = configparser.ConfigParser(interpolation=None)
        design.optionxform = str
        design.read_string(project)
        gold = configparser.ConfigParser(interpolation=None)
        gold.optionxform = str
        gold.read(os.path.join(os.path.dirname(__file__), "..", "..", "app", "styles", "gold.art"))
        self.assertEqual(design["text"]["Text"], "Keys")
        self.assertEqual(design["font"]["Font"], gold["font"]["Font"])
        self.assertEqual(int(design["font"]["Size"]), int(gold["font"]["Size"]) + 2)
        self.assertEqual(gold["shadow"]["Shadow"], "1")
        self.assertEqual(design["shadow"]["Shadow"], "0")
        self.assertEqual(design["image"]["SizeMode"], "1")
        project_file = os.path.join(self.downloads, "design.art")
        self.assertEqual(image, self.expected([project_file], "keys.png"))

    def test_every_control_has_a_label_and_every_field_of_the_schema_a_control(self):
        unlabelled = self.browser.execute_script(
            "return Array.from(document.querySelectorAll('input, select, textarea, button'))"
            ".filter(c => !(c.labels && c.labels.length) && !c.getAttribute('aria-label') && !c.textContent.trim())"
            ".map(c => c.outerHTML)")
        self.assertEqual(unlabelled, [])
        _, _, schema = support.get(self.service.url + "/schema")
        for section, fields in json.loads(schema)["properties"].items():
            for key in fields["properties"]:
                self.assertTrue(self.browser.find_elements(By.ID, f"field-{section}-{key}"), f"{section}.{key}")

    def test_a_project_imports_and_a_bad_file_leaves_the_design_alone(self):
        good = os.path.join(self.downloads, "imported.art")
        with open(good, "w", encoding="utf-8") as file:
            file.write("[text]\nText=From a file\n[font]\nFont=DejaVu Serif\nSize=50\n[glow]\nGlow=1\n")
        self.browser.find_element(By.ID, "import").send_keys(good)
        support.wait_for(lambda: self.field("text", "Text").get_attribute("value") == "From a file", WAIT,
                         "the import")
        self.assertEqual(self.field("font", "Size").get_attribute("value"), "50")
        self.assertTrue(self.field("glow", "Glow").is_selected())
        self.wait_until_current()
        self.browser.find_element(By.ID, "download").click()
        self.assertEqual(self.downloaded("lettrivex.png"), self.expected([good], "imported.png"))

        bad = os.path.join(self.downloads, "notes.art")
        with open(bad, "w", encoding="utf-8") as file:
            file.write("just some words\n")
        self.browser.find_element(By.ID, "import").send_keys(bad)
        status = self.browser.find_element(By.ID, "status")
        support.wait_for(lambda: "Cannot import notes.art" in status.text, WAIT, "the refusal")
        self.assertIn("not a Lettrivex project", status.text)
        self.assertEqual(self.field("text", "Text").get_attribute("value"), "From a file")

    def test_an_answer_older_than_the_one_on_show_is_dropped(self):
        # The page's renders are held back and let through in the wrong order.
        self.browser.execute_script("""
            const send = window.fetch.bind(window);
            window.heldRenders = [];
            window.letThrough = (n) => send(heldRenders[n].url, heldRenders[n].options)
                .then((answer) => { heldRenders[n].resolve(answer); heldRenders[n].through = true; });
            window.fetch = (url, options) => String(url).startsWith('render')
                ? new Promise((resolve) => heldRenders.push({url, options, resolve}))
                : send(url, options);
            window.typeText = (text) => {
                const box = document.getElementById('field-text-Text');
                box.value = text;
                box.dispatchEvent(new Event('input'));
            };""")
        held = lambda: self.browser.execute_script("return heldRenders.length")
        self.browser.execute_script("typeText('Older')")
        support.wait_for(lambda: held() == 1, WAIT, "the first render")
        self.browser.execute_script("typeText('Newer')")
        support.wait_for(lambda: held() == 2, WAIT, "the second render")
        preview = self.browser.find_element(By.ID, "preview")
        self.browser.execute_script("letThrough(1)")
        support.wait_for(lambda: preview.get_attribute("alt") == "Preview of “Newer”", WAIT, "the newer preview")
        shown = preview.get_attribute("src")
        # The page counts each answer as it takes it, before it decides to show it.
        answered = int(self.browser.execute_script("return document.body.dataset.answered"))
        self.browser.execute_script("letThrough(0)")
        support.wait_for(lambda: int(self.browser.execute_script("return document.body.dataset.answered")) > answered,
                         WAIT, "the older answer")
        self.wait_until_current()
        self.assertEqual(preview.get_attribute("src"), shown)
        self.assertEqual(preview.get_attribute("alt"), "Preview of “Newer”")

    def test_the_page_is_served_safely_and_asks_nothing_elsewhere(self):
        status, headers, page = support.get(self.service.url + "/")
        self.assertEqual(status, 200)
        policy = headers["Content-Security-Policy"]
        self.assertIn("default-src 'self'", policy)
        self.assertIn("frame-ancestors 'none'", policy)
        self.assertNotIn("unsafe-inline", policy)
        self.assertEqual(headers["X-Content-Type-Options"], "nosniff")
        self.assertNotIn(b"<script>", page)  # every script is a file of the service's
        origins = self.browser.execute_script(
            "return performance.getEntriesByType('resource').map(e => new URL(e.name).origin)")
        self.assertTrue(origins)
        self.assertEqual(set(origins), {self.service.url})
        problems = [entry["message"] for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(problems, [])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
