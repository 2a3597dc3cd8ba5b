#!/usr/bin/env python3
"""Stunt 0 by hand: skip the opening, start the engine, buckle up, then keep to the
middle of the road at a good speed, over the boost and the jump, to the finish.

Reads only the HUD log: the road under and ahead of the car, the finish bay where the
camera shows it, the speedometer, the checkpoints passed, buttons, texts and panels."""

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

        finish = s.get("finish")
        aim = s.road_ahead(20)
        if aim is None:
            aim = s.road_ahead(10)
        if finish and finish["distance"] < 60:
            aim = finish["bearing"]
        # Off the road (a wide landing): back to the checkpoint.
        if s.road_offset is None and not finish:
            off_since = s.t if off_since is None else off_since
            if s.t - off_since > 2.0 and "ReagainButton" in s.buttons:
                game.hold(())
                if outside.press(s, "r", "off the road, back to the checkpoint", every=3.0):
                    off_since = None
                continue
        else:
            off_since = None
        game.hold(steer.keys(aim) | speed.keys(s.kmh, CRUISE))
    say("out of time")
    return False


drive.play = "stunt:0"

if __name__ == "__main__":
    sys.exit(byhand.main(drive, __doc__))
