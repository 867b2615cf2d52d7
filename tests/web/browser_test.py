#!/usr/bin/python3
"""The web build played in headless Chromium as a phone: a 390 x 844 viewport at three device
pixels per CSS pixel with touch. A new player's first minutes by touches (the consent dialog,
the first resource site bought, cash rising, the music heard after the first touch), pinch,
wheel, the back gesture and Esc, the settings' mutes, the page hidden and shown again, a reload
that continues the same save, the game from the service worker with the server gone, and the
save's faults: damage moved aside, a full or refused storage that leaves the game running and
says so. Screenshots and the console go into the output folder.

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

    def place(self, name):
        """The CSS place of a pressable button as last laid out, or None."""
        state = self.state()
        for b in (state or {}).get("buttons", []):
            if b["name"] == name:
                s, ox, oy = state["scale"], state["offsetX"], state["offsetY"]
                return (ox + (b["x"] + b["w"] / 2) * s, oy + (b["y"] + b["h"] / 2) * s)
        return None

    def button(self, name, seconds=60):
        """The CSS place of a pressable button, once it is shown and has stood still for a few
        of the game's frames (panels slide in)."""
        last = [None, 0]

        def steady():
            place = find()
            frames = (self.state() or {}).get("frames", 0)
            # A button that pulses about its middle stands still enough.
            if place is None or last[0] is None or max(abs(place[0] - last[0][0]), abs(place[1] - last[0][1])) > 2:
                last[0], last[1] = place, frames
                return None
            return place if frames - last[1] >= 6 else None

        def find():
            return self.place(name)
        return self.wait(f"the button {name}", steady, seconds)

    def shown(self, name):
        state = self.state()
        return bool(state) and any(b["name"] == name for b in state["buttons"])

    def view_width(self):
        return (self.state() or {}).get("viewWidth")

    def pinch(self, x, y, start, end, steps=8):
        """Two fingers from start to end CSS pixels apart, about (x, y)."""
        def points(gap):
            return [{"x": x - gap / 2, "y": y, "id": 1}, {"x": x + gap / 2, "y": y, "id": 2}]
        cdp = self.driver.execute_cdp_cmd
        cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points(start)})
        for i in range(1, steps + 1):
            time.sleep(0.05)
            cdp("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": points(start + (end - start) * i / steps)})
        time.sleep(0.05)
        cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def key(self, key, code):
        for kind in ["keyDown", "keyUp"]:
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                                                   "windowsVirtualKeyCode": code})

    def loudest(self):
        """The loudest sample the page played since the last look."""
        return self.js("const a = ferrodale.audio; if (!a) return null; const p = a.peak; a.peak = 0; return p;")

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


def collect(phone, picture=True):
    """The overlay of a new site collects by itself after a moment and a quick finger collects it
    first: on a slow machine the finger may come too late, which the player would not notice."""
    phone.wait("the new site's overlay", lambda: phone.place("UnlockedFactoryCollectButton"), 20)
    if picture:
        phone.screenshot("site-unlocked")
    place = phone.place("UnlockedFactoryCollectButton")
    if place:
        phone.touch(*place)
    phone.wait("the overlay to go", lambda: not phone.shown("UnlockedFactoryCollectButton"), 10)


def first_minutes(phone, address):
    print("a new player's first minutes, by touch")
    phone.open(address)
    phone.wait("the intro", lambda: phone.scene() == "IntroScene", 20)
    phone.button("AcceptButton", 20)
    phone.screenshot("consent")
    phone.tap("AcceptButton")
    phone.wait("the world", lambda: phone.scene().startswith("World_1"), 60)
    phone.wait("the sound, started by the first touch",
               lambda: phone.js("return !!ferrodale.audio && ferrodale.audio.context.state === 'running'"), 10)
    phone.wait("the music to be heard", lambda: (phone.loudest() or 0) > 0.01, 20)
    phone.button("Factory_0_UnlockOffer")
    phone.screenshot("world")
    start_cash = amount(phone.text("CashText"))
    phone.tap("Factory_0_UnlockOffer")
    collect(phone)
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


def touch_input(phone):
    print("two fingers and the wheel zoom, the back gesture and Esc ask to quit")
    # The world opens as close as the camera goes: the fingers first pinch it out.
    width = phone.wait("the camera", phone.view_width)
    phone.pinch(195, 500, 260, 60)
    phone.wait("the pinch to zoom out", lambda: phone.view_width() > width + 0.01, 10)
    farther = phone.view_width()
    phone.screenshot("pinched")
    phone.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": 195, "y": 500,
                                                              "deltaX": 0, "deltaY": -300})
    phone.wait("the wheel to zoom in", lambda: phone.view_width() < farther - 0.01, 10)
    phone.driver.back()
    phone.button("QuitActionButton", 10)
    phone.screenshot("back-asks-to-quit")
    phone.tap("QuitCloseButton")
    phone.wait("the quit question to close", lambda: not phone.shown("QuitActionButton"), 10)
    phone.key("Escape", 27)
    phone.button("QuitActionButton", 10)
    phone.tap("QuitCloseButton")
    phone.wait("the quit question to close again", lambda: not phone.shown("QuitActionButton"), 10)
    expect(phone.scene().startswith("World_1"), f"the back key left the world for {phone.scene()!r}")


def mutes(phone):
    print("the settings' mutes silence the music and the cues")
    phone.tap("SettingsButton")
    phone.tap("SettingsMusic")
    phone.tap("SettingsSound")
    phone.wait("both switches to read OFF",
               lambda: phone.text("SettingsMusicOff") == "OFF" and phone.text("SettingsSoundOff") == "OFF", 5)
    phone.screenshot("settings-muted")
    phone.tap("SettingsCloseButton")
    time.sleep(1)
    phone.loudest()
    time.sleep(3)
    peak = phone.loudest()
    expect(peak is not None and peak < 1e-4, f"muted, the page still played samples up to {peak}")


def switching_apps(phone):
    print("hiding the page stands the world still and saves; showing it again plays on")
    before = phone.stored()[SAVE]
    # The page is told it is hidden as when the player switches apps.
    fake = ("Object.defineProperty(document, 'hidden', {configurable: true, get: () => arguments[0]});"
            "Object.defineProperty(document, 'visibilityState', {configurable: true,"
            " get: () => arguments[0] ? 'hidden' : 'visible'});"
            "document.dispatchEvent(new Event('visibilitychange'));")
    # The writes to the page's storage while the page hears it is hidden, and only those.
    writes = phone.js("const writes = []; const set = Storage.prototype.setItem;"
                      " Storage.prototype.setItem = function (k, v) { writes.push(k); return set.call(this, k, v); };"
                      " try { (function () {" + fake + "}).apply(null, arguments); }"
                      " finally { Storage.prototype.setItem = set; } return writes;", True)
    expect(writes == [SAVE], f"the save-all on hiding made these writes, not one: {writes}")
    phone.wait("the world to stand still", lambda: (phone.state() or {}).get("timeScale") == 0, 10)
    saved = phone.stored()[SAVE]
    expect(saved != before, "hiding the page saved nothing")
    expect(phone.js("return ferrodale.audio.context.state") == "suspended", "the sound played on while hidden")
    cash = phone.text("CashText")
    time.sleep(2)
    expect(phone.text("CashText") == cash, "the cash moved while the page was hidden")
    phone.js(fake, False)
    phone.wait("the world to play on", lambda: (phone.state() or {}).get("timeScale", 0) > 0, 10)
    phone.wait("the sound to play on", lambda: phone.js("return ferrodale.audio.context.state") == "running", 10)
    phone.js("delete document.hidden; delete document.visibilityState;")
    # Back from an absence the game may offer what the sites earned meanwhile.
    time.sleep(1)
    phone.screenshot("shown-again")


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
    # Nothing was spent since: the save kept at least what the first minutes earned.
    expect(cash >= earned, f"the cash after the reload is {cash}, before it {earned}")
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
    print("damage in the save is moved aside: one value of no known shape, then the whole entry")
    # The damage is written from another page of the same site, with the game not running: a
    # running game saves over it when its page goes.
    phone.driver.get(address + "manifest.webmanifest")
    save = json.loads(phone.stored()[SAVE])
    key = sorted(save["values"])[-1]
    save["values"][key] = [1, 2, 3]
    phone.js("localStorage.setItem(arguments[0], arguments[1])", SAVE, json.dumps(save))
    phone.open(address)
    phone.wait("the world", lambda: phone.scene().startswith("World_1"), 60)
    stored = phone.stored()
    aside = [json.loads(v) for k, v in stored.items() if k.startswith(SAVE + ".damaged-")]
    expect(aside == [{"format": "ferrodale-save-1", "values": {key: [1, 2, 3]}}],
           f"the damaged value of {key} was not moved aside alone: {aside}")

    phone.driver.get(address + "manifest.webmanifest")
    phone.js("localStorage.setItem(arguments[0], '{\"format\": broken')", SAVE)
    phone.open(address)
    phone.wait("the intro", lambda: phone.scene() == "IntroScene", 20)
    phone.button("AcceptButton", 20)
    stored = phone.stored()
    aside = [v for k, v in stored.items() if k.startswith(SAVE + ".damaged-")]
    expect('{"format": broken' in aside, f"the damaged save was not moved aside: {sorted(stored)}")
    expect(json.loads(stored[SAVE]) == {"format": "ferrodale-save-1", "values": {}},
           f"the fresh start left {stored[SAVE][:80]!r} in the save")
    phone.screenshot("damaged-save-fresh-start")
    errors = errors_in(phone.read_console())
    expect(not errors, f"the console shows errors: {errors}")


STORAGE_FAULTS = [
    # (what, the page's storage as the browser leaves it, what the player reads)
    ("a full storage", "Storage.prototype.setItem = function () {"
     " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };",
     "the browser's storage is full"),
    ("a refused storage", "Storage.prototype.getItem = Storage.prototype.setItem = function () {"
     " throw new DOMException('The operation is insecure.', 'SecurityError'); };",
     "the browser refuses to store data"),
]


def storage_faults(phone):
    for what, script, reason in STORAGE_FAULTS:
        print(f"{what} leaves the game running in memory and says so")
        added = phone.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        try:
            phone.reload()
            phone.tap("AcceptButton")
            phone.wait("the world", lambda: phone.scene().startswith("World_1"), 60)
            notice = phone.wait("the player's notice", lambda: phone.js(
                "const n = document.getElementById('notice');"
                " return n.style.display === 'block' ? n.textContent : ''"), 30)
            expect(notice == "Progress cannot be saved: " + reason, f"the notice reads {notice!r}")
            phone.tap("Factory_0_UnlockOffer")
            collect(phone, picture=False)
            bought = amount(phone.text("CashText"))
            phone.wait("cash to rise in memory", lambda: amount(phone.text("CashText")) > bought, 90)
            phone.screenshot(re.sub(r"[^a-z]+", "-", what.lower()).strip("-"))
            errors = errors_in(phone.read_console(), allowed=[reason])
            expect(not errors, f"the console shows errors: {errors}")
        finally:
            phone.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                         {"identifier": added["identifier"]})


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
        touch_input(phone)
        mutes(phone)
        switching_apps(phone)
        reload_continues(phone, earned)
        offline(phone, server)
        damaged_save(phone, address)
        storage_faults(phone)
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
