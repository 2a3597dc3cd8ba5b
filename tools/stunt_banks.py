#!/usr/bin/env python3
"""Rebuilds the banked curve of stunt levels 3 and 9 and the half-pipe of stunt level 6
from rolled ramps (docs/LEVELS.md, `ramps`). Edits only each file's `ramps` list: the
feature's old pieces are dropped, every other ramp is kept as it stands.

Run from the project root: python3 tools/stunt_banks.py
"""
import json
import math

ROAD_TOP = 0.02
LOW_EDGE = 0.03   # a banked piece's low edge sits just above the road
FLAT = 0.002      # height of a flat slab (a ramp must rise a little)


def rot(yaw, roll, v):
    """Ry(yaw) * Rz(roll) applied to a local point, as the level builder turns a ramp."""
    y, r = math.radians(yaw), math.radians(roll)
    x1, y1, z1 = v[0] * math.cos(r) - v[1] * math.sin(r), v[0] * math.sin(r) + v[1] * math.cos(r), v[2]
    return (x1 * math.cos(y) + z1 * math.sin(y), y1, -x1 * math.sin(y) + z1 * math.cos(y))


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def ramp(at, yaw, roll, size):
    return {"at": [round(c, 3) for c in at], "yaw": round(yaw, 2), "roll": round(roll, 2),
            "size": [round(s, 3) for s in size]}


def slab_at(surface_point, yaw, roll, local_x):
    """`at` of a flat slab whose surface point at local x (at its foot) lands on surface_point."""
    off = rot(yaw, roll, (local_x, 0, 0))
    return (surface_point[0] - off[0], surface_point[1] - off[1], surface_point[2] - off[2])


def sunk_wedge(top, yaw, roll, width, length, sink, local_x=0.0):
    """A rolled wedge running `length` back from `top` (its top end, the surface point at local x),
    its face falling `sink` metres so that its foot lies under the road."""
    h = sink / math.cos(math.radians(roll))
    off = rot(yaw, roll, (local_x, h, length))
    at = (top[0] - off[0], top[1] - off[1], top[2] - off[2])
    return ramp(at, yaw, roll, (width, h, length))


def banked_curve(points, first, last, raise_left, angle, width=12.0, run=35.0, flat_ends=2.0):
    """Bank the road from points[first] to points[last] (the curve), rising out of the road
    along `run` metres of the straights on both sides."""
    roll = -angle if raise_left else angle
    w = width / math.cos(math.radians(angle))
    centre_y = LOW_EDGE + w / 2 * math.sin(math.radians(angle))
    p = [tuple(q) for q in points]
    into, out = heading(p[first - 1], p[first]), heading(p[last], p[last + 1])
    def step(q, deg, d):
        return (q[0] + d * math.sin(math.radians(deg)), q[1] + d * math.cos(math.radians(deg)))
    line = [step(p[first], into, -flat_ends)] + p[first:last + 1] + [step(p[last], out, flat_ends)]
    out_ramps = []
    yaws = [heading(line[i], line[i + 1]) for i in range(len(line) - 1)]
    for i in range(len(line) - 1):
        a, b, yaw = line[i], line[i + 1], yaws[i]
        length = math.dist(a, b)
        # Overlap the pieces at each bend so the raised side has no gap; the lower of two
        # overlapping faces lies under the other.
        before = 0.0 if i == 0 else w / 2 * math.tan(math.radians(abs(yaw - yaws[i - 1])) / 2)
        after = 0.0 if i == len(yaws) - 1 else w / 2 * math.tan(math.radians(abs(yaws[i + 1] - yaw)) / 2)
        start = step(a, yaw, -before)
        out_ramps.append(ramp((start[0], centre_y, start[1]), yaw, roll, (w, FLAT, length + before + after)))
    sink = centre_y + w / 2 * math.sin(math.radians(angle)) + 0.05
    s, e = line[0], line[-1]
    out_ramps.append(sunk_wedge((s[0], centre_y, s[1]), yaws[0], roll, w, run, sink))
    out_ramps.append(sunk_wedge((e[0], centre_y, e[1]), yaws[-1] + 180.0, -roll, w, run, sink))
    return out_ramps


def half_pipe(x_in, x_out, z, run=30.0, bottom=7.0, panel=2.0, angles=(12.0, 30.0, 48.0)):
    """Two walls either side of a road running toward -x at z, each of flat panels growing
    steeper outward; at each end the whole wall sinks into the ground along `run` metres."""
    yaw = -90.0  # toward -x: a ramp's right-hand side is +z
    top = sum(panel * math.tan(math.radians(a)) for a in angles)
    sink = top + LOW_EDGE + 0.1
    out_ramps = []
    for side in (-1, 1):  # -1: the left wall (toward -z), 1: the right wall
        base, inner = LOW_EDGE, bottom / 2
        for j, a in enumerate(angles):
            t = math.tan(math.radians(a))
            roll = a if side > 0 else -a
            # Panels reach past their creases, under their neighbours, so the sunk ends
            # (whose edges drift across as they sink) leave no gap; the top panel ends at the rim.
            grow = sink * t + 0.1
            reach_in = grow if j > 0 else 1.0
            reach_out = grow if j < len(angles) - 1 else 0.0
            w = (panel + reach_in + reach_out) / math.cos(math.radians(a))
            low_local = -w / 2 if side > 0 else w / 2
            # Where the panel's low edge (extended inward) lies.
            low_z = z + side * (inner - reach_in)
            low_y = base - reach_in * t
            length = (x_in - x_out) - 2 * run
            start = (x_in - run, low_y, low_z)
            at = slab_at(start, yaw, roll, low_local)
            out_ramps.append(ramp(at, yaw, roll, (w, FLAT, length)))
            out_ramps.append(sunk_wedge(at, yaw, roll, w, run, sink))
            end = (at[0] - length, at[1], at[2])
            out_ramps.append(sunk_wedge(end, yaw + 180.0, -roll, w, run, sink))
            base += panel * t
            inner += panel
    return out_ramps


def rewrite(path, keep, new):
    text = open(path).read()
    level = json.loads(text)
    assert json.dumps(level, indent=1) == text, path + " is not in the usual layout"
    level["ramps"] = [r for r in level["ramps"] if keep(r)] + new
    open(path, "w").write(json.dumps(level, indent=1))


def jump(r):
    """The level's own jumps: unrolled and wider than the rows of the old banked pieces."""
    return "roll" not in r and r["size"][0] > 5


def main():
    for name, first, last, left in (("03", 1, 18, True), ("09", 27, 44, False)):
        path = f"assets/levels/stunt/{name}.json"
        level = json.load(open(path))
        points = level["roads"][0]["points"]
        rewrite(path, jump, banked_curve(points, first, last, left, 12.0))
    rewrite("assets/levels/stunt/06.json", jump, half_pipe(-90.0, -260.0, 160.0))


if __name__ == "__main__":
    main()
