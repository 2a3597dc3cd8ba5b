#!/usr/bin/env python3
"""Drift 0 by hand: skip the opening, start the engine, buckle up, then keep to the
road the way the yellow arrows point, and turn in to the finish sign when it shows
close by. R (back to the track) when the car has left the road.

Reads only the HUD log: the road under and ahead of the car, the newest arrow and the
finish sign where the camera shows them, the speedometer, buttons, texts and panels."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import byhand  # noqa: E402

STRAIGHT = 65  # km/h
BEND = 45
FINISH = 20


def line_up(finish, ahead=12.0):
    """The bearing that brings the car onto the finish bay's axis and along it into the bay.

    From where the bay shows (bearing, distance) and the way it faces, both seen from the car."""
    b = math.radians(finish["bearing"])
    f = math.radians(finish["points"])
    bay = (finish["distance"] * math.sin(b), finish["distance"] * math.cos(b))  # right, forward
    axis = (math.sin(f), math.cos(f))
    along = -(bay[0] * axis[0] + bay[1] * axis[1])  # where the car is along the axis; < 0 before the bay
    reach = min(along + ahead, 0.0)
    aim = (bay[0] + axis[0] * reach, bay[1] + axis[1] * reach)
    return math.degrees(math.atan2(aim[0], aim[1]))


def drive(game, say, deadline):
    outside = byhand.Outside(game, say)
    steer = byhand.Steering(dead=1.5, full=10.0)
    speed = byhand.Speed()
    off_since = None
    arrows_seen = 0
    heading_for = None
    finish_side = None
    while time.monotonic() < deadline:
        s = game.read()
        ended = outside.handle(s)
        if ended in ("won", "failed"):
            return ended == "won"
        if ended:
            continue

        drift = s.get("drift") or {}
        if drift.get("arrowsShown", 0) != arrows_seen:
            arrows_seen = drift.get("arrowsShown", 0)
            say("%d arrow(s) show" % arrows_seen)
        arrow = drift.get("arrow")
        finish = s.get("finish")
        near = s.road_ahead(10)
        far = s.road_ahead(20)

        # Where to head: along the road the arrows point down; the newest arrow when off the road;
        # the finish bay, lined up along its axis, once it shows close by with no arrow ahead.
        aim, why = far if far is not None else near, "road"
        if arrow and arrow["distance"] > 12 and (s.road_offset is None or aim is None):
            aim, why = arrow["bearing"], "arrow"
        if finish and finish["distance"] < 75 and not (arrow and arrow["distance"] > 12):
            aim, why = line_up(finish), "finish"
            finish_side = 1 if finish["bearing"] > 0 else -1
        elif finish_side and not finish and not arrow:
            # It went off the side of the screen while turning in: turn on toward it.
            aim, why = 30.0 * finish_side, "finish"
        if why != heading_for:
            say("heading for the %s (%s), %s km/h" % (why, "%+.0f" % aim if aim is not None else "none", s.kmh))
            heading_for = why

        # Off the road for a while: back to the track, as the hint says.
        if s.road_offset is None and why != "finish":
            off_since = s.t if off_since is None else off_since
            if s.t - off_since > 1.5 and outside.press(s, "r", "off the road, back to the track", every=3.0):
                game.hold(())
                off_since = None
                continue
        else:
            off_since = None

        bend = max(abs(v) for v in (near or 0, far or 0, s.road_ahead(40) or 0))
        target = FINISH if why == "finish" else BEND if bend > 12 else STRAIGHT
        keys = set(steer.keys(aim)) | speed.keys(s.kmh, target)
        game.hold(keys)
    say("out of time")
    return False


drive.play = "drift:0"

if __name__ == "__main__":
    sys.exit(byhand.main(drive, __doc__))
