#!/usr/bin/env python3
"""The game's web page in a real browser (headless Chromium with software WebGL),
served from 127.0.0.1. One check per run:

  menu      the page loads, draws and shows the menu (a screenshot with many colours)
  autoplay  MODE:N is won by the autopilot in the page, with the native --autoplay's line
  reload    progress made in the page is there after the page is opened again and reloaded
  touch     a finger on PLAY opens the garage, and one on SELECT the mode choice
  measure   figures: page weight, open to first frame and to menu, frame times of a level

Exit 77 (CTest's skip) when the page was not built or there is no Chromium."""

import argparse
import base64
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, PageServer, find_chromium  # noqa: E402
from png import colour_count, mean_colour, read_png  # noqa: E402

PAGE = "blinker.html"
MENU_SCENE = "1"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_menu(browser, timeout=60):
    """Waits for the menu scene (after the splash); seconds it took from now."""
    start = time.time()
    if not browser.wait_for("document.body.dataset.scene === '%s'" % MENU_SCENE, timeout):
        fail("the menu did not show within %d s; the page said:\n  %s" % (timeout, "\n  ".join(browser.console[-20:])))
    return time.time() - start


def screenshot_rows(browser, path):
    browser.screenshot(path)
    with open(path, "rb") as f:
        return read_png(f.read())


def screenshot_until(browser, path, shows, timeout=15):
    """Screenshots until `shows(rows)` holds (panels slide in, a slow machine draws few
    frames a second); the last picture's rows and whether it held."""
    deadline = time.time() + timeout
    while True:
        _, _, rows = screenshot_rows(browser, path)
        if shows(rows) or time.time() > deadline:
            return rows, shows(rows)
        browser.pump(0.3)


def green(c):
    return c[1] > c[0] + 40 and c[1] > c[2] + 40


def check_menu(browser, server, out_dir):
    browser.open(server.url(PAGE))
    wait_menu(browser)
    shot = os.path.join(out_dir, "web-menu.png")
    # The green PLAY button in the middle, once the menu's panels have slid in.
    rows, shown = screenshot_until(browser, shot, lambda rows: green(mean_colour(rows, 500, 350, 800, 420)))
    colours = colour_count(rows)
    print("menu: %dx%d screenshot with %d colours: %s" % (len(rows[0]) // 3, len(rows), colours, shot))
    if colours < 200:
        fail("the menu's picture has %d colours: nothing much was drawn" % colours)
    if not shown:
        fail("no green PLAY button in the middle of the menu (mean colour %s)" % (mean_colour(rows, 500, 350, 800, 420),))


def native_line(blinker, level):
    run = subprocess.run([blinker, "--autoplay", level], capture_output=True, text=True, timeout=600)
    lines = [l for l in run.stdout.splitlines() if l.startswith("{")]
    if not lines:
        fail("the native --autoplay %s printed no line:\n%s" % (level, run.stderr[-2000:]))
    return json.loads(lines[0])


def page_autoplay(browser, server, level, extra=""):
    browser.open(server.url("%s?autoplay=%s%s" % (PAGE, level, extra)))
    text = browser.wait_for("document.getElementById('autoplay').dataset.lines && "
                            "document.getElementById('autoplay').textContent", 600, step=0.5)
    if not text:
        fail("the page's autopilot wrote no line for %s; the page said:\n  %s" % (level, "\n  ".join(browser.console[-20:])))
    return json.loads(text.splitlines()[0])


def check_autoplay(browser, server, level, blinker):
    page = page_autoplay(browser, server, level)
    print("page:   " + json.dumps(page))
    echoed = [l for l in browser.console if l.startswith('{"mode"')]
    if not echoed or json.loads(echoed[0]) != page:
        fail("the page's line is not in its console as well")
    if page["outcome"] != "won":
        fail("the autopilot did not win %s in the page" % level)
    if blinker:
        native = native_line(blinker, level)
        print("native: " + json.dumps(native))
        for field in ("mode", "level", "outcome", "coins"):
            if page[field] != native[field]:
                fail("%s differs: page %r, native %r" % (field, page[field], native[field]))
        if round(page["gameTime"], 1) != round(native["gameTime"], 1):
            fail("gameTime differs: page %r, native %r" % (page["gameTime"], native["gameTime"]))


def stored_ints(browser):
    """The store file the page keeps in IndexedDB, read with SQLite: its integers."""
    files = browser.evaluate("""(function () {
        var out = {};
        FS.readdir('/save/blinker').forEach(function (name) {
          if (name.indexOf('settings.db') !== 0 || name.slice(-5) === '.lock') return;
          var bytes = FS.readFile('/save/blinker/' + name), text = '';
          for (var i = 0; i < bytes.length; i += 8192)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
          out[name] = btoa(text);
        });
        return out;
      })()""")
    if "settings.db" not in (files or {}):
        fail("the page holds no settings.db in its kept folder (found %s)" % sorted(files or {}))
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(base64.b64decode(data))
        db = sqlite3.connect(os.path.join(folder, "settings.db"))
        try:
            return dict(db.execute("SELECT key, value FROM ints"))
        finally:
            db.close()


def check_reload(browser, server):
    # The autopilot wins parking 0 on the player's own store (the folder kept in IndexedDB).
    won = page_autoplay(browser, server, "parking:0", "&data-dir=/save/blinker")
    if won["outcome"] != "won":
        fail("parking 0 was not won, so there is no progress to keep")
    browser.pump(1.0)
    # The page opened afresh, then reloaded: the progress is read back from IndexedDB each time.
    for how in ("opened again", "reloaded"):
        if how == "reloaded":
            browser.reload()
        else:
            browser.open(server.url(PAGE))
        wait_menu(browser)
        ints = stored_ints(browser)
        print("%s: Coins=%s UnlockParking=%s" % (how, ints.get("Coins"), ints.get("UnlockParking")))
        if ints.get("Coins") != won["coins"]:
            fail("after the page was %s the store holds %r coins, not the %d won" % (how, ints.get("Coins"), won["coins"]))
        if ints.get("UnlockParking", 0) < 1:
            fail("after the page was %s parking level 1 is not unlocked" % how)
        if any("could not be kept" in l or "could not be read" in l for l in browser.console):
            fail("the page could not use IndexedDB: " + "; ".join(browser.console))


def check_touch(browser, server, out_dir):
    browser.open(server.url(PAGE))
    wait_menu(browser)
    play_shown = lambda rows: green(mean_colour(rows, 500, 350, 800, 420))  # noqa: E731
    if not screenshot_until(browser, os.path.join(out_dir, "web-touch-menu.png"), play_shown)[1]:
        fail("the menu shows no PLAY button to touch")
    browser.tap(648, 385)  # PLAY, in the middle of a 1280x720 page
    # The garage: its green SELECT button at the bottom right, and no PLAY button any more.
    garage = lambda rows: green(mean_colour(rows, 1000, 615, 1230, 630)) and not play_shown(rows)  # noqa: E731
    rows, shown = screenshot_until(browser, os.path.join(out_dir, "web-touch-garage.png"), garage)
    if not shown:
        fail("a touch on PLAY did not open the garage (SELECT %s, where PLAY was %s)"
             % (mean_colour(rows, 1000, 615, 1230, 630), mean_colour(rows, 500, 350, 800, 420)))
    browser.tap(1113, 645)  # SELECT
    cards = lambda rows: (mean_colour(rows, 120, 585, 410, 595), mean_colour(rows, 495, 585, 785, 595),  # noqa: E731
                          mean_colour(rows, 870, 585, 1160, 595))
    # The mode choice: a green parking card, an orange drift one and a purple stunt one.
    modes = lambda rows: (lambda p, d, s: green(p) and d[0] > d[2] + 80 and s[2] > s[1] + 60)(*cards(rows))  # noqa: E731
    rows, shown = screenshot_until(browser, os.path.join(out_dir, "web-touch-modes.png"), modes)
    print("mode cards: parking %s, drift %s, stunt %s" % tuple(tuple(round(c) for c in m) for m in cards(rows)))
    if not shown:
        fail("a touch on SELECT did not open the mode choice (its green, orange and purple cards)")


FRAME_TIMES = """new Promise(function (done) {
  var times = [], last = 0;
  function tick(now) {
    if (last) times.push(now - last);
    last = now;
    if (times.length < %d) requestAnimationFrame(tick); else done(times);
  }
  requestAnimationFrame(tick);
})"""


def measure(browser, server, page_dir, blinker):
    wasm = os.path.getsize(os.path.join(page_dir, "blinker.wasm"))
    data = os.path.getsize(os.path.join(page_dir, "blinker.data"))
    js = os.path.getsize(os.path.join(page_dir, "blinker.js"))
    print("page weight: .wasm %.2f MB + .data %.2f MB = %.2f MB (.js %.2f MB)"
          % (wasm / 1e6, data / 1e6, (wasm + data) / 1e6, js / 1e6))
    # Warm: the page opened once before, so the browser's cache holds it.
    browser.open(server.url(PAGE))
    wait_menu(browser)
    for run in range(3):
        browser.open("about:blank")
        browser.pump(0.3)
        start = time.time()
        browser.open(server.url(PAGE))
        drawn = browser.wait_for("document.body.dataset.drawn", 30, step=0.01)
        first = time.time() - start
        wait_menu(browser)
        menu = time.time() - start
        print("warm open %d: first frame %.2f s, menu %.2f s (after the splash's 3.5 s)" % (run + 1, first, menu))
    # A level at quality 0, 1280x720: frame intervals of the page's animation frames.
    browser.open(server.url(PAGE + "?play=drift:0&memory=2048"))
    browser.wait_for("document.body.dataset.scene && document.body.dataset.scene !== '0'", 60)
    browser.pump(3.0)
    # The game's own work a frame (its main loop's call, GL calls handed over included), beside
    # the intervals of the page's animation frames (which the browser holds to 60 a second).
    browser.evaluate("""window.__work = []; Module.preMainLoop = function () { window.__start = performance.now(); };
        Module.postMainLoop = function () { window.__work.push(performance.now() - window.__start); };""")
    times = browser.evaluate(FRAME_TIMES % 300, await_promise=True, timeout=120)
    work = browser.evaluate("window.__work")
    print("page, drift 0 at quality 0, 1280x720: animation frames median %.2f ms (p90 %.2f, %d frames); "
          "the game's work a frame median %.2f ms (p90 %.2f)"
          % (statistics.median(times), sorted(times)[int(len(times) * 0.9)], len(times),
             statistics.median(work), sorted(work)[int(len(work) * 0.9)]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["menu", "autoplay", "reload", "touch", "measure"])
    parser.add_argument("level", nargs="?", default="parking:0")
    parser.add_argument("--page", required=True, help="the folder holding blinker.html")
    parser.add_argument("--blinker", help="the native game, for the autoplay's line to compare with")
    parser.add_argument("--out", default=".", help="where screenshots go")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.page, PAGE)):
        print("skipped: no web page in %s (tools/web-build.sh builds it)" % args.page)
        return SKIP
    if not find_chromium():
        print("skipped: no chromium (apt-get install chromium)")
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    server = PageServer(args.page)
    browser = Browser()
    try:
        if args.check == "menu":
            check_menu(browser, server, args.out)
        elif args.check == "autoplay":
            check_autoplay(browser, server, args.level, args.blinker)
        elif args.check == "reload":
            check_reload(browser, server)
        elif args.check == "touch":
            check_touch(browser, server, args.out)
        else:
            measure(browser, server, args.page, args.blinker)
    finally:
        browser.close()
        server.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
