#!/usr/bin/env python3
"""Stunt 0 by hand: skip the opening, start the engine, buckle up, then follow the
guidance arrow at a good speed, full throttle onto the boost pad and the jump the hint
under the minimap names, on to the finish.

Reads only the HUD log: the guidance arrow's bearing, the hint, the road under the car,
the speedometer, the checkpoints passed, buttons, texts and panels."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import byhand  # noqa: E402

CRUISE = 70  # km/h: the boost does the rest


def drive(game, say, deadline):
    outside = byhand.Outside(game, say)
    steer = byhand.Steering(dead=1.5, full=10.0)
    speed = byhand.Speed()
    checkpoints = 0
    off_since = None
    last_hint = None
    while time.monotonic() < deadline:
        s = game.read()
        ended = outside.handle(s)
        if ended in ("won", "failed"):
            return ended == "won"
        if ended:
            continue
        passed = s.get("stunt", "checkpoints", default=0)
        if passed != checkpoints:
            say("%d checkpoint(s) passed, %s km/h" % (passed, s.kmh))
            checkpoints = passed
        hint = s.get("guide", "hint", default="")
        if hint.split(" \u00b7")[0] != (last_hint or "").split(" \u00b7")[0]:
            say("hint %r, %s km/h" % (hint, s.kmh))
        last_hint = hint

        shown = s.get("guide", "shown", default=False)
        aim = s.get("guide", "bearing") if shown else None
        # Off the road (a wide landing): back to the checkpoint.
        if s.road_offset is None and not hint.startswith("Finish"):
            off_since = s.t if off_since is None else off_since
            if s.t - off_since > 2.0 and "ReagainButton" in s.buttons:
                game.hold(())
                if outside.press(s, "r", "off the road, back to the checkpoint", every=3.0):
                    off_since = None
                continue
        else:
            off_since = None
        # Onto the boost pad and the jump straight and fast, as the hint says.
        target = 120 if hint.startswith(("Boost pad", "Jump")) else CRUISE
        game.hold(steer.keys(aim) | speed.keys(s.kmh, target))
    say("out of time")
    return False


drive.play = "stunt:0"

if __name__ == "__main__":
    sys.exit(byhand.main(drive, __doc__))
