"""Plays Blinker as a new player would: by real key presses, reading only the screen.

The game runs in a window on an Xvfb of the driver's own (or, without Xvfb, on the
display the test has) with --hud-log, which writes what the driving screen shows as
one JSON line every 0.1 s. A driver reads the newest line, decides which keys to
hold, and presses and releases them on the game's window with xdotool, at its own
pace: a slow machine only means fewer decisions. Nothing here reads a level file.

Exit codes: 0 won, 1 not won, 77 skipped (no xdotool, or no display and no Xvfb).
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77


class Screen:
    """One line of the HUD log: what the player sees at that moment."""

    def __init__(self, data):
        self.data = data

    def get(self, *path, default=None):
        value = self.data
        for key in path:
            if not isinstance(value, dict) or value.get(key) is None:
                return default
            value = value[key]
        return value

    @property
    def t(self):
        return self.data.get("t", 0.0)

    @property
    def kmh(self):
        return self.data.get("kmh")

    @property
    def panels(self):
        return self.data.get("panels") or []

    @property
    def texts(self):
        return self.data.get("texts") or []

    @property
    def buttons(self):
        return [b.get("name") for b in self.data.get("buttons") or []]

    def button_text(self, text):
        return any(b.get("text") == text for b in self.data.get("buttons") or [])

    def shows_text(self, fragment):
        return any(fragment in t for t in self.texts)

    @property
    def driving(self):
        """The driving controls show (the speedometer is part of them)."""
        return self.kmh is not None

    @property
    def road_offset(self):
        return self.get("road", "offset")

    def road_ahead(self, metres):
        return self.get("road", "ahead", str(metres))


class Game:
    """A running game in a window, its HUD log and the keys held on it."""

    def __init__(self, blinker, play, window="1280x720"):
        self.blinker = blinker
        self.play = play
        self.window_size = window
        self.proc = None
        self.stderr = None
        self.window = None
        self.held = set()
        self.workdir = tempfile.mkdtemp(prefix="blinker-byhand-")
        self.log_path = os.path.join(self.workdir, "hud.jsonl")
        self.log_file = None
        self.buffer = ""
        self.latest = None
        self.lines = 0

    def start(self, timeout=40.0):
        args = [self.blinker, "--play", self.play, "--window", self.window_size, "--hud-log", self.log_path]
        self.stderr = open(os.path.join(self.workdir, "stderr.txt"), "w")
        # A window on the X display or none: never one drawn off screen, where no key reaches it.
        env = dict(os.environ, SDL_VIDEODRIVER="x11")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.stderr, env=env)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("the game ended at its start (exit %s): %s" % (self.proc.returncode, self.errors()))
            found = subprocess.run(["xdotool", "search", "--pid", str(self.proc.pid)], capture_output=True, text=True)
            ids = found.stdout.split()
            if ids and os.path.exists(self.log_path):
                self.window = ids[-1]
                self.log_file = open(self.log_path)
                return
            time.sleep(0.2)
        raise RuntimeError("no game window within %.0f s (%s): %s" % (
            timeout, "the game runs" if self.proc.poll() is None else "the game ended", self.errors()))

    def errors(self):
        try:
            with open(os.path.join(self.workdir, "stderr.txt")) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def read(self, timeout=5.0):
        """The newest line of the log, waiting for one newer than the last read."""
        deadline = time.monotonic() + timeout
        while True:
            chunk = self.log_file.read()
            if chunk:
                self.buffer += chunk
                *complete, self.buffer = self.buffer.split("\n")
                for line in complete:
                    if line.strip():
                        self.latest = Screen(json.loads(line))
                        self.lines += 1
                if complete and self.latest is not None:
                    return self.latest
            if self.proc.poll() is not None:
                raise RuntimeError("the game ended (exit %s): %s" % (self.proc.returncode, self.errors()))
            if time.monotonic() > deadline:
                raise RuntimeError("the HUD log stopped for %.0f s" % timeout)
            time.sleep(0.03)

    def _xdotool(self, *commands):
        args = ["xdotool"]
        for action, key in commands:
            args += [action, "--window", self.window, key]
        subprocess.run(args, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def hold(self, keys):
        """Holds exactly `keys` from now on: presses the new ones, releases the others."""
        keys = set(keys)
        changes = [("keyup", k) for k in sorted(self.held - keys)] + [("keydown", k) for k in sorted(keys - self.held)]
        if changes:
            self._xdotool(*changes)
        self.held = keys

    def tap(self, key):
        """A short press and release, as a finger taps a key."""
        was_held = key in self.held
        if was_held:
            self._xdotool(("keyup", key))
        self._xdotool(("keydown", key))
        time.sleep(0.08)
        self._xdotool(("keyup", key))
        if was_held:
            self.held.discard(key)

    def stop(self, keep=None):
        """Ends the game; `keep` is a path to copy the HUD log to."""
        if self.proc and self.proc.poll() is None:
            try:
                self.hold(())
            except OSError:
                pass
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for f in (self.log_file, self.stderr):
            if f:
                f.close()
        if keep and os.path.exists(self.log_path):
            shutil.copyfile(self.log_path, keep)
        shutil.rmtree(self.workdir, ignore_errors=True)


class Steering:
    """Left and right keys toward a bearing (degrees, + right), as a driver taps them.

    A held key turns the wheel in gradually and letting go brings it back, so small
    errors get short presses: the key is held on a share of the lines that grows with
    the error, and held throughout past `full`."""

    def __init__(self, dead=2.0, full=12.0):
        self.dead = dead
        self.full = full
        self.phase = 0.0

    def keys(self, bearing):
        if bearing is None or abs(bearing) < self.dead:
            self.phase = 0.0
            return set()
        self.phase += min(1.0, (abs(bearing) - self.dead) / max(self.full - self.dead, 1e-3))
        if self.phase < 1.0:
            return set()
        self.phase -= 1.0
        return {"Right"} if bearing > 0 else {"Left"}


class Speed:
    """Throttle and brake toward a speed in km/h, read off the speedometer: the throttle
    below it, nothing a little over it (the car rolls back to it), the brake well over it."""

    def __init__(self, brake_over=4.0):
        self.brake_over = brake_over

    def keys(self, kmh, target):
        if kmh is None:
            return set()
        if kmh < target:
            return {"Up"}
        if kmh > target + self.brake_over:
            return {"Down"}
        return set()


class Outside:
    """What every drive does between the driving: the win and fail panels, an advert
    over the level, the opening to skip and the engine-start and seat-belt buttons."""

    def __init__(self, game, say):
        self.game = game
        self.say = say
        self.last_press = -10.0

    def press(self, s, key, why, every=0.6):
        """Taps `key` unless a key was pressed less than `every` s of game time ago."""
        if s.t - self.last_press < every:
            return False
        self.say("press %s: %s" % (key, why))
        self.game.tap(key)
        self.last_press = s.t
        return True

    def handle(self, s):
        """'won' or 'failed' when the level ended, 'busy' when this line is handled, else None."""
        if "win" in s.panels:
            self.game.hold(())
            self.say("the win panel shows, %.1f s of game time after the level's load" % s.t)
            return "won"
        if "fail" in s.panels:
            self.game.hold(())
            self.say("the fail panel shows: %s" % " / ".join(s.texts))
            return "failed"
        if s.get("advert"):
            # An advert over the level: close it as a player would.
            self.game.hold(())
            self.press(s, "Escape", "close the %s advert" % s.get("advert"))
            return "busy"
        if s.driving:
            return None
        self.game.hold(())
        if s.shows_text("to skip"):
            self.press(s, "Return", "skip the opening")
        else:
            for label in ("START ENGINE", "FASTEN SEAT BELT"):
                if s.button_text(label):
                    self.press(s, "Return", label)
                    break
        return "busy"


def hint_step(hint):
    """'Turn right · 40 m' -> ('right', 40); 'Bay ahead · 6 m' -> ('bay', 6)."""
    if not hint:
        return None, None
    m = re.search(r"(\d+) m", hint)
    metres = int(m.group(1)) if m else None
    lowered = hint.lower()
    for word, step in (("turn right", "right"), ("turn left", "left"), ("reverse into", "reverse-bay"),
                       ("then reverse", "reverse"), ("bay ahead", "bay")):
        if word in lowered:
            return step, metres
    return None, metres


def find_blinker(given):
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (os.path.join(here, "..", "..", "build", "blinker"), shutil.which("blinker")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def own_display():
    """An Xvfb of our own: (process, display name), or None when there is no Xvfb."""
    if not shutil.which("Xvfb"):
        return None
    read, write = os.pipe()
    # -noreset: the game checks for a display before it opens its window, and a server that
    # resets when that check lets go of it would refuse the window (which SDL then draws off screen).
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:
        while not number.endswith(b"\n"):
            c = f.read(1)
            if not c:
                break
            number += c
    if not number.strip():
        proc.kill()
        return None
    return proc, ":" + number.decode().strip()


def main(drive, description):
    """Parses the command line, readies a display and runs `drive(game_factory, say)`.

    `drive` returns True when the level was won. Attempts, times and what happened are printed."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--blinker", help="the game binary (default: build/blinker, then blinker on PATH)")
    parser.add_argument("--attempts", type=int, default=3, help="tries before giving up (default 3)")
    parser.add_argument("--budget", type=float, default=200.0, help="seconds for all tries together (default 200)")
    parser.add_argument("--window", default="1280x720", help="the game window's size (default 1280x720)")
    parser.add_argument("--keep-log", metavar="DIR", help="keep each attempt's HUD log in DIR")
    args = parser.parse_args()

    if not shutil.which("xdotool"):
        print("skipped: xdotool is not installed (apt-get install xdotool)")
        return SKIPPED
    blinker = find_blinker(args.blinker)
    if not blinker:
        print("no game binary: give --blinker")
        return 1
    # A display of its own when it can: no other window there takes the keyboard's focus
    # (which lets go of every key held) while the car is driven.
    xvfb = own_display()
    if xvfb:
        os.environ["DISPLAY"] = xvfb[1]
    elif not os.environ.get("DISPLAY"):
        print("skipped: no Xvfb to make a display on (apt-get install xvfb), and no DISPLAY")
        return SKIPPED

    started = time.monotonic()
    say = lambda text: print("[%5.1f s] %s" % (time.monotonic() - started, text), flush=True)
    try:
        for attempt in range(1, args.attempts + 1):
            left = args.budget - (time.monotonic() - started)
            if left < 20:
                say("no time left for attempt %d" % attempt)
                break
            say("attempt %d" % attempt)
            game = Game(blinker, drive.play, args.window)
            try:
                game.start()
                won = drive(game, say, deadline=time.monotonic() + left)
            except RuntimeError as fault:
                say("attempt %d stopped: %s" % (attempt, fault))
                won = False
            finally:
                keep = None
                if args.keep_log:
                    os.makedirs(args.keep_log, exist_ok=True)
                    keep = os.path.join(args.keep_log, "%s-%d.jsonl" % (drive.play.replace(":", "-"), attempt))
                game.stop(keep)
            if won:
                say("won on attempt %d, %.1f s in all" % (attempt, time.monotonic() - started))
                return 0
        say("not won")
        return 1
    finally:
        if xvfb:
            xvfb[0].terminate()
            xvfb[0].wait()
