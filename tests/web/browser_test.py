#!/usr/bin/python3
"""The web build played in headless Chromium as a phone: a 390 x 844 viewport at three device
pixels per CSS pixel with touch. A new player's first minutes by touches (the consent dialog,
the first resource site bought, cash rising), a reload that continues the same save, the game
from the service worker with the server gone, and the save's faults: a damaged entry moved aside,
a full storage that leaves the game running and says so. Screenshots go into the output folder.

    tests/web/browser_test.py WEB_FOLDER OUT_FOLDER
"""
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True, "mobile": True}
USER_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/120.0 Mobile Safari/537.36")
SAVE = "ferrodale.save"


class Failure(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def amount(text):
    """An amount as the game writes it ("<sprite=0>$1.23k", "$0") as a number."""
    plain = re.sub(r"<[^>]*>", "", text)
    match = re.search(r"([0-9]+(?:\.[0-9]+)?)\s*([a-z]*)", plain)
    if not match:
        raise Failure(f"no amount in {text!r}")
    units = ["", "k", "m", "b", "t"]
    suffix = match.group(2)
    scale = 1000 ** units.index(suffix) if suffix in units else 1
    return float(match.group(1)) * scale


class Phone:
    def __init__(self, out):
        self.out = out
        self.shot = 0
        self.profile = tempfile.mkdtemp(prefix="ferrodale-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader",
                    "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
                    f"--user-data-dir={self.profile}", "--no-first-run", "--disable-extensions"]:
            options.add_argument(arg)
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE, "userAgent": USER_AGENT})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_page_load_timeout(60)
        self.console = []

    def close(self):
        self.driver.quit()
        subprocess.run(["rm", "-rf", self.profile], check=False)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, what, check, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            value = check()
            if value:
                return value
            time.sleep(0.2)
        self.screenshot("failed-" + re.sub(r"[^a-z0-9]+", "-", what.lower()))
        raise Failure(f"waited {seconds} s for {what}")

    def screenshot(self, name):
        self.shot += 1
        path = os.path.join(self.out, f"{self.shot:02d}-{name}.png")
        self.driver.save_screenshot(path)
        print(f"  picture {path}")

    def read_console(self):
        entries = self.driver.get_log("browser")
        self.console.extend(entries)
        return entries

    def state(self):
        return self.js("return (typeof ferrodale !== 'undefined' && typeof Module._ferro_state === 'function')"
                       " ? ferrodale.state() : null")

    def started(self):
        return self.js("return typeof ferrodale !== 'undefined' && ferrodale.firstFrameMs !== null")

    def open(self, address):
        self.driver.get(address)
        self.wait("the first frame", self.started)

    def reload(self):
        self.driver.refresh()
        self.wait("the first frame after the reload", self.started)

    def button(self, name, seconds=60):
        """The CSS place of a pressable button, once it is shown."""
        def find():
            state = self.state()
            if not state:
                return None
            for b in state["buttons"]:
                if b["name"] == name:
                    s, ox, oy = state["scale"], state["offsetX"], state["offsetY"]
                    return (ox + (b["x"] + b["w"] / 2) * s, oy + (b["y"] + b["h"] / 2) * s)
            return None
        return self.wait(f"the button {name}", find, seconds)

    def touch(self, x, y):
        """A finger down and up again, as the phone's touch screen reports it."""
        point = {"x": x, "y": y, "id": 7, "radiusX": 4, "radiusY": 4, "force": 1}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
        time.sleep(0.08)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, name):
        x, y = self.button(name)
        self.touch(x, y)
        # The game takes a tap in its next frame and lays out the one after.
        time.sleep(0.3)

    def scene(self):
        return self.js("return typeof ferrodale !== 'undefined' ? ferrodale.scene : ''")

    def text(self, name):
        return self.js("return ferrodale.text(arguments[0])", name)

    def stored(self):
        return self.js("const out = {}; for (let i = 0; i < localStorage.length; ++i) {"
                       " const k = localStorage.key(i); out[k] = localStorage.getItem(k); } return out;")


def expect(condition, message):
    if not condition:
        raise Failure(message)


def errors_in(entries, allowed=()):
    bad = []
    for e in entries:
        if e.get("level") != "SEVERE":
            continue
        if any(a in e.get("message", "") for a in allowed):
            continue
        bad.append(e["message"])
    return bad


def first_minutes(phone, address):
    print("a new player's first minutes, by touch")
    phone.open(address)
    phone.wait("the intro", lambda: phone.scene() == "IntroScene", 20)
    phone.button("AcceptButton", 20)
    phone.screenshot("consent")
    phone.tap("AcceptButton")
    phone.wait("the world", lambda: phone.scene().startswith("World_1"), 60)
    phone.button("Factory_0_UnlockOffer")
    phone.screenshot("world")
    start_cash = amount(phone.text("CashText"))
    phone.tap("Factory_0_UnlockOffer")
    phone.button("UnlockedFactoryCollectButton")
    phone.screenshot("site-unlocked")
    phone.tap("UnlockedFactoryCollectButton")
    bought = amount(phone.text("CashText"))
    expect(bought < start_cash, f"buying the first site left the cash at {bought} (was {start_cash})")
    phone.wait("cash to rise", lambda: amount(phone.text("CashText")) > bought, 90)
    phone.wait("cash to rise further", lambda: amount(phone.text("CashText")) > bought + 2, 90)
    phone.screenshot("earning")
    earned = amount(phone.text("CashText"))
    print(f"  cash {start_cash:g} -> {bought:g} after buying the site -> {earned:g}")
    errors = errors_in(phone.read_console())
    expect(not errors, f"the console shows errors: {errors}")
    return earned


def reload_continues(phone, earned):
    print("a reload continues the same save")
    # The page saves as it goes; leaving it saves everything (pagehide).
    phone.reload()
    phone.wait("the world after the reload", lambda: phone.scene().startswith("World_1"), 60)
    expect(SAVE in phone.stored(), "nothing was saved in the page's storage")
    state = phone.wait("the world's buttons", phone.state)
    names = [b["name"] for b in state["buttons"]]
    expect("AcceptButton" not in names, "the consent dialog came back after the reload")
    expect("Factory_0_UnlockOffer" not in names, "the first site is for sale again after the reload")
    time.sleep(1.5)
    phone.screenshot("after-reload")
    cash = amount(phone.text("CashText"))
    expect(cash >= earned * 0.5, f"the cash after the reload is {cash}, before it {earned}")
    errors = errors_in(phone.read_console())
    expect(not errors, f"the console shows errors after the reload: {errors}")
    print(f"  cash {cash:g} after the reload")


def offline(phone, server):
    print("offline, from the service worker")
    phone.wait("the service worker to take the page",
               lambda: phone.js("return !!navigator.serviceWorker && !!navigator.serviceWorker.controller") or
               (phone.reload() and False), 60)
    server.terminate()
    server.wait()
    phone.reload()
    phone.wait("the world offline", lambda: phone.scene().startswith("World_1"), 60)
    before = amount(phone.text("CashText"))
    phone.wait("cash to rise offline", lambda: amount(phone.text("CashText")) > before, 90)
    phone.screenshot("offline")
    errors = errors_in(phone.read_console())
    expect(not errors, f"the console shows errors offline: {errors}")


def damaged_save(phone, address):
    print("a damaged save is moved aside and the game starts afresh")
    # The damage is written from another page of the same site, with the game not running: a
    # running game saves over it when its page goes.
    phone.driver.get(address + "manifest.webmanifest")
    phone.js("localStorage.setItem(arguments[0], '{\"format\": broken')", SAVE)
    phone.open(address)
    phone.wait("the intro", lambda: phone.scene() == "IntroScene", 20)
    phone.button("AcceptButton", 20)
    stored = phone.stored()
    aside = [k for k in stored if k.startswith(SAVE + ".damaged-")]
    expect(aside, f"the damaged save was not moved aside: {sorted(stored)}")
    expect(stored[aside[0]] == '{"format": broken', f"the moved entry holds {stored[aside[0]]!r}")
    phone.screenshot("damaged-save-fresh-start")
    errors = errors_in(phone.read_console())
    expect(not errors, f"the console shows errors: {errors}")


def full_storage(phone):
    print("a full storage leaves the game running in memory and says so")
    phone.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
        "Storage.prototype.setItem = function () {"
        " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };")})
    phone.reload()
    phone.tap("AcceptButton")
    phone.wait("the world", lambda: phone.scene().startswith("World_1"), 60)
    notice = phone.wait("the player's notice", lambda: phone.js(
        "const n = document.getElementById('notice'); return n.style.display === 'block' ? n.textContent : ''"), 30)
    expect(notice == "Progress cannot be saved: the browser's storage is full", f"the notice reads {notice!r}")
    phone.tap("Factory_0_UnlockOffer")
    phone.tap("UnlockedFactoryCollectButton")
    bought = amount(phone.text("CashText"))
    phone.wait("cash to rise in memory", lambda: amount(phone.text("CashText")) > bought, 90)
    phone.screenshot("storage-full")
    errors = errors_in(phone.read_console(), allowed=["the browser's storage is full"])
    expect(not errors, f"the console shows errors: {errors}")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    address = f"http://127.0.0.1:{port}/"
    for _ in range(50):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            break
        except OSError:
            time.sleep(0.1)
    phone = Phone(out)
    try:
        earned = first_minutes(phone, address)
        reload_continues(phone, earned)
        offline(phone, server)
        damaged_save(phone, address)
        full_storage(phone)
    except Failure as failure:
        print(f"web test failed: {failure}")
        for e in phone.console[-30:]:
            print(f"  console {e.get('level')}: {e.get('message')}")
        return 1
    finally:
        with open(os.path.join(out, "console.json"), "w") as f:
            json.dump(phone.console, f, indent=1)
        phone.close()
        if server.poll() is None:
            server.terminate()
            server.wait()
    print("web test: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
