#!/usr/bin/env python3
"""Drift 0 by hand: skip the opening, start the engine, buckle up, then follow the
guidance arrow over the road, slowing for the bends and the finish the hint under the
minimap names, until the arrow points down into the finish. R (back to the track) when
the car has left the road.

Reads only the HUD log: the guidance arrow's bearing, the hint, the road under the car,
the newest yellow arrow, the speedometer, buttons, texts and panels."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import byhand  # noqa: E402

STRAIGHT = 65  # km/h
BEND = 45
FINISH = 25


def course_step(hint):
    """'Bend right · 40 m' -> ('right', 40); 'Finish · 30 m' -> ('finish', 30)."""
    step, metres = byhand.hint_step(hint)
    lowered = (hint or "").lower()
    for word, name in (("bend right", "right"), ("bend left", "left"), ("finish \u00b7", "finish")):
        if word in lowered:
            step = name
    return step, metres


def target_speed(step, metres, bearing):
    if step == "finish":
        target = STRAIGHT if metres is None or metres > 90 else FINISH if metres > 25 else 15
    elif step in ("left", "right") and metres is not None and metres < 50:
        target = BEND
    else:
        target = STRAIGHT
    if bearing is not None and abs(bearing) > 20:
        target = min(target, BEND)
    return target


def drive(game, say, deadline):
    outside = byhand.Outside(game, say)
    steer = byhand.Steering(dead=1.5, full=10.0)
    speed = byhand.Speed()
    off_since = None
    arrows_seen = 0
    last_hint = None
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
            say("%d yellow arrow(s) show" % arrows_seen)
        shown = s.get("guide", "shown", default=False)
        bearing = s.get("guide", "bearing") if shown else None
        hint = s.get("guide", "hint", default="")
        step, metres = course_step(hint)
        if step != course_step(last_hint)[0]:
            say("hint %r, arrow %s%s, %s km/h" % (hint, "%+.0f" % bearing if shown else "hidden",
                                                   " pointing down" if s.get("guide", "down") else "", s.kmh))
        last_hint = hint

        # Off the road for a while: back to the track, as the notice says.
        near_finish = step == "finish" and metres is not None and metres < 30
        if s.road_offset is None and not near_finish:
            off_since = s.t if off_since is None else off_since
            if s.t - off_since > 1.5 and outside.press(s, "r", "off the road, back to the track", every=3.0):
                game.hold(())
                off_since = None
                continue
        else:
            off_since = None

        game.hold(steer.keys(bearing) | speed.keys(s.kmh, target_speed(step, metres, bearing)))
    say("out of time")
    return False


drive.play = "drift:0"

if __name__ == "__main__":
    sys.exit(byhand.main(drive, __doc__))
