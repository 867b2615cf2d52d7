#!/usr/bin/python3
"""The web build's weight and start: the gzipped size of everything a first visit downloads
(goal: 1.5 MB at most), and the time from navigation to the first drawn frame in headless
Chromium as a phone, cold (a new profile: nothing cached) and warm (a reload served by the
service worker), beside the desktop's cold start measured in the same run (the release
ferrodale from its start to the first frame's picture, offscreen).

    bench/web/first_frame.py WEB_FOLDER [DESKTOP_FERRODALE] [--runs N] [--json]
"""
import gzip
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

GOAL_BYTES = 1.5 * 1000 * 1000
PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True, "mobile": True}


def first_visit_files(folder):
    """The page and everything it and its service worker's install fetch."""
    with open(os.path.join(folder, "sw.js")) as f:
        text = f.read()
    start = text.index("const FILES = [")
    listed = json.loads(text[start + len("const FILES = "):text.index("];", start) + 1].replace("'", '"'))
    files = {"index.html", "sw.js"} | {name for name in listed if name != "./"}
    return sorted(files)


def sizes(folder):
    rows = []
    for name in first_visit_files(folder):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def browser():
    profile = tempfile.mkdtemp(prefix="ferrodale-bench-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", f"--user-data-dir={profile}", "--no-first-run"]:
        options.add_argument(arg)
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return driver, profile


def wait_first_frame(driver, seconds=60):
    end = time.time() + seconds
    while time.time() < end:
        ms = driver.execute_script("return typeof ferrodale !== 'undefined' ? ferrodale.firstFrameMs : null")
        if ms is not None:
            return ms
        time.sleep(0.05)
    raise RuntimeError("no frame was drawn")


def first_frames(address, runs):
    cold, warm = [], []
    for _ in range(runs):
        driver, profile = browser()
        try:
            driver.get(address)
            cold.append(wait_first_frame(driver))
            # The service worker holds the build once it is active; then a reload starts from it.
            end = time.time() + 30
            while time.time() < end and not driver.execute_script("return !!navigator.serviceWorker.controller"):
                driver.refresh()
                wait_first_frame(driver)
            driver.refresh()
            warm.append(wait_first_frame(driver))
        finally:
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)
    return cold, warm


def desktop_cold_start(program, runs):
    if not program or not os.access(program, os.X_OK):
        return []
    times = []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([program, "--fresh", "--screenshot", os.path.join(work, "first.png"), "--frames", "1",
                            "--size", "540x960"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append((time.perf_counter() - start) * 1000)
    return times


def main():
    args = [a for a in sys.argv[1:]]
    as_json = "--json" in args
    runs = 5
    if "--runs" in args:
        runs = int(args[args.index("--runs") + 1])
        del args[args.index("--runs"):args.index("--runs") + 2]
    args = [a for a in args if a != "--json"]
    if not args:
        print(__doc__)
        return 2
    folder = args[0]
    desktop = args[1] if len(args) > 1 else ""

    rows = sizes(folder)
    total = sum(r[2] for r in rows)
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1", "--directory",
                               folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        cold, warm = first_frames(f"http://127.0.0.1:{port}/", runs)
    finally:
        server.terminate()
        server.wait()
    desktop_ms = desktop_cold_start(desktop, runs)

    report = {
        "files": [{"name": n, "bytes": b, "gzipped": g} for n, b, g in rows],
        "gzipped_total": total,
        "gzipped_goal": int(GOAL_BYTES),
        "within_goal": total <= GOAL_BYTES,
        "first_frame_cold_ms": statistics.median(cold),
        "first_frame_warm_ms": statistics.median(warm),
        "desktop_cold_start_ms": statistics.median(desktop_ms) if desktop_ms else None,
        "runs": runs,
    }
    if as_json:
        print(json.dumps(report, indent=1))
        return 0
    print("web build, first visit:")
    for n, b, g in rows:
        print(f"  {n:24} {b / 1000:9.1f} kB  {g / 1000:8.1f} kB gzipped")
    verdict = "within" if report["within_goal"] else "OVER"
    print(f"  {'total':24} {sum(r[1] for r in rows) / 1000:9.1f} kB  {total / 1000:8.1f} kB gzipped"
          f" ({verdict} the goal of {GOAL_BYTES / 1e6:.1f} MB)")
    print(f"navigation to the first frame, headless Chromium as a phone (median of {runs}):")
    print(f"  cold (nothing cached)            {report['first_frame_cold_ms']:8.0f} ms"
          f"   (runs: {', '.join(f'{t:.0f}' for t in cold)})")
    print(f"  warm (from the service worker)   {report['first_frame_warm_ms']:8.0f} ms"
          f"   (runs: {', '.join(f'{t:.0f}' for t in warm)})")
    if desktop_ms:
        print(f"desktop cold start to the first frame (offscreen, {desktop}):")
        print(f"  {statistics.median(desktop_ms):8.0f} ms   (runs: {', '.join(f'{t:.0f}' for t in desktop_ms)})")
    else:
        print("desktop cold start: no release ferrodale given or found (cmake --build --preset release)")
    return 0 if report["within_goal"] else 1


if __name__ == "__main__":
    sys.exit(main())
