#!/usr/bin/env python3
"""Parking 0 by hand: start the engine, buckle up, follow the guidance arrow, indicate
before the turn the hint names, slow for it and for the bay, and stop in the bay.

Reads only the HUD log: the arrow's bearing, the hint under the minimap, the minimap's
heading, the speedometer, and the buttons, texts and panels showing."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import byhand  # noqa: E402


def cruise_speed(step, metres, bearing):
    """km/h for what the hint says comes next, how far off it is and how far the arrow turns."""
    if step in ("left", "right"):
        target = 24 if metres is None or metres > 40 else 15 if metres > 20 else 10
    elif step == "bay":
        target = 14 if metres is None or metres > 20 else 8 if metres > 8 else 5 if metres > 3 else 3
    else:
        target = 12
    if bearing is not None and abs(bearing) > 25:
        target = min(target, 8)
    return target


def drive(game, say, deadline):
    outside = byhand.Outside(game, say)
    steer = byhand.Steering(dead=2.0, full=14.0)
    speed = byhand.Speed()
    last_hint = None
    indicated = None  # the turn the indicator was put on for; the game puts it off once the turn is judged
    stopping = False
    while time.monotonic() < deadline:
        s = game.read()
        ended = outside.handle(s)
        if ended in ("won", "failed"):
            return ended == "won"
        if ended:
            continue

        shown = s.get("guide", "shown", default=False)
        bearing = s.get("guide", "bearing") if shown else None
        hint = s.get("guide", "hint", default="")
        if hint != last_hint:
            say("hint %r, arrow %s, %s km/h, minimap heading %s" %
                (hint, "%+.0f" % bearing if shown else "hidden", s.kmh, s.get("minimap", "heading")))
            last_hint = hint
        step, metres = byhand.hint_step(hint)

        # The indicator the hint's turn wants: on in good time before it; off after it,
        # unless the game already put it off.
        turn = step if step in ("left", "right") and metres is not None and metres <= 45 else None
        if turn is None:
            indicated = None
        lamps = {"left": "LeftIndicatorOff" in s.buttons, "right": "RightIndicatorOff" in s.buttons}
        for side, key in (("left", "1"), ("right", "2")):
            want = turn == side and indicated != side
            if want and not lamps[side]:
                if outside.press(s, key, "%s indicator on, %s m before the turn" % (side, metres)):
                    indicated = side
                break
            if lamps[side] and turn != side:
                outside.press(s, key, "%s indicator off" % side)
                break

        # In the bay the arrow gives way to the bay's glow; the parking bar fills while the
        # car stands in the spot: stop there and hold still.
        bar = s.shows_text("Hold still")
        if bar or (not shown and step == "bay"):
            stopping = True
        elif shown:
            stopping = False
        if stopping:
            kmh = s.kmh or 0
            if not bar and kmh == 0:
                keys = {"Up"}  # short of the spot: creep on
            elif kmh > 2:
                keys = {"Down"}
            else:
                keys = {"space"}
            game.hold(keys)
            continue

        game.hold(steer.keys(bearing) | speed.keys(s.kmh, cruise_speed(step, metres, bearing)))
    say("out of time")
    return False


drive.play = "parking:0"

if __name__ == "__main__":
    sys.exit(byhand.main(drive, __doc__))
