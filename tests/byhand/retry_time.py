#!/usr/bin/env python3
"""How long a player waits from a fail to driving again, by real key presses.

Drives MODE:N in a window on an Xvfb of its own: drift levels by letting the clock
run out (a timed level, such as drift:9) and pressing Retry on the fail panel;
parking and stunt levels by pausing and pressing Retry on the pause panel. Then it
waits the opening out (or skips it with --skip), presses START ENGINE and FASTEN
SEAT BELT as they come, and prints the seconds from the panel to the driving
controls. Not a test: a measuring tool (real time, so run it on a quiet machine).

    tests/byhand/retry_time.py drift:9 [--skip] [--blinker build/blinker]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import byhand  # noqa: E402


def measure(blinker, play, skip, limit=90.0):
    game = byhand.Game(blinker, play)
    game.start()
    outside = byhand.Outside(game, lambda text: None)
    panel_at = None
    paused = False
    moved = False
    left = False
    started = time.monotonic()
    try:
        while time.monotonic() - started < limit:
            s = game.read()
            if panel_at is None:
                if "fail" in s.panels:
                    panel_at = time.monotonic()
                elif "pause" in s.panels:
                    time.sleep(0.4)
                    game.tap("Down")  # from RESUME to RETRY
                    moved = True
                    panel_at = time.monotonic()
                elif s.driving:
                    game.hold(())  # a drift clock runs out by itself
                    if not play.startswith("drift") and not paused:
                        game.tap("Escape")
                        paused = True
                else:
                    outside.handle(s)
                continue
            if "fail" in s.panels or ("pause" in s.panels and moved):
                outside.press(s, "Return", "retry", every=1.0)
                continue
            if not s.driving:
                left = True  # the level is loading again
            if s.driving and left:
                return time.monotonic() - panel_at
            if s.shows_text("to skip"):
                if skip:
                    outside.press(s, "Return", "skip")
                continue
            for label in ("START ENGINE", "FASTEN SEAT BELT"):
                if s.button_text(label):
                    outside.press(s, "Return", label, every=0.2)
                    break
        return None
    finally:
        game.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("play", help="MODE:N, such as drift:9")
    parser.add_argument("--skip", action="store_true", help="skip the opening with Enter")
    parser.add_argument("--blinker", help="the game binary (default: build/blinker)")
    args = parser.parse_args()
    blinker = byhand.find_blinker(args.blinker)
    xvfb = byhand.own_display()
    if not blinker or not xvfb:
        print("needs the game binary, Xvfb and xdotool")
        return 1
    os.environ["DISPLAY"] = xvfb[1]
    try:
        took = measure(blinker, args.play, args.skip)
    finally:
        xvfb[0].terminate()
        xvfb[0].wait()
    if took is None:
        print("%s: not driving again within the time allowed" % args.play)
        return 1
    print("%s: from the panel to driving again %.2f s (%s)" % (args.play, took, "skipped" if args.skip else "waited"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
