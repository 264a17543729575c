#!/usr/bin/env python3
"""Plays the game, Last Pyramid, in a running halvorn window through xdotool, steering by
what the window shows: used to record the shipped run of a won game (see data/runs/README.md).

    halvorn --game --record data/runs/game_won.run &
    python3 tools/runpilot/play_game.py --log-folder log

It waits for the title screen, starts a game with Enter, then holds Space and, a few times a
second, reads the window (ImageMagick's import) and turns towards the enemy the heads-up display
marks in gold (its bracket in view, or its arrow at the window's edge), climbing or sinking
towards the gold diamond on the height gauge. When the log says the game is won it waits on the
win screen for a few seconds and presses Escape, which ends the recording. Standard library only.
"""
import argparse
import glob
import math
import os
import re
import subprocess
import sys
import time

def run(*args):
    return subprocess.run(args, capture_output=True, check=False)


def find_window(name, timeout):
    end = time.time() + timeout
    while time.time() < end:
        found = run("xdotool", "search", "--name", name).stdout.split()
        if found:
            return found[0].decode()
        time.sleep(0.2)
    sys.exit("play_game: no window named %r appeared" % name)


def capture(window):
    """The window as (width, height, rows of RGB bytes)."""
    data = run("import", "-window", window, "-depth", "8", "ppm:-").stdout
    # P6 header: magic, width, height, maximum, each followed by white space.
    parts = []
    at = 0
    while len(parts) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        parts.append(data[start:at])
    at += 1
    width, height = int(parts[1]), int(parts[2])
    return width, height, data[at:]


# The display's colours are drawn opaque and exact; anything within a few steps of them.
GOLD_PIXEL = re.compile(rb"[\xf9-\xff][\xc3-\xcf][\x47-\x53]")
ICE_PIXEL = re.compile(rb"[\x98-\xa4][\xd8-\xe4][\xf9-\xff]")


def pixels_of(pattern, width, pixels):
    for match in pattern.finditer(pixels):
        if match.start() % 3 == 0:
            index = match.start() // 3
            yield index % width, index // width


def read_hud(width, height, pixels):
    """The gold marks outside the readouts, the gauge's gold diamond and the ship's ice arrow."""
    scale = min(width / 800.0, height / 600.0)

    # The gauge's bar stands at x = 58 of 800; arrows at the window's edge are left of it.
    def in_gauge(x, y):
        return 44 * scale < x < 110 * scale and 205 * scale < y < 400 * scale

    marks = []
    gauge_gold = []
    for x, y in pixels_of(GOLD_PIXEL, width, pixels):
        in_panels = y < 95 * scale and (x < 185 * scale or x > width - 280 * scale)
        if in_gauge(x, y):
            gauge_gold.append(y)
        elif not in_panels:
            marks.append((x, y))
    gauge_ice = [y for x, y in pixels_of(ICE_PIXEL, width, pixels) if in_gauge(x, y) and x > 62 * scale]
    return marks, gauge_gold, gauge_ice


class Keys:
    def __init__(self, window):
        self.window = window
        self.down = set()

    def hold(self, wanted):
        for key in sorted(self.down - wanted):
            run("xdotool", "keyup", key)
        for key in sorted(wanted - self.down):
            run("xdotool", "keydown", key)
        self.down = set(wanted)

    def tap(self, key, seconds=0.3):
        run("xdotool", "keydown", key)
        time.sleep(seconds)
        run("xdotool", "keyup", key)


def log_has(folder, text):
    for path in glob.glob(os.path.join(folder, "*.log")):
        with open(path, errors="replace") as log:
            if text in log.read():
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--log-folder", default="log", help="where the program writes its log")
    parser.add_argument("--window-name", default="Halvorn")
    parser.add_argument("--time-limit", type=float, default=240.0, help="seconds of play at most")
    parser.add_argument("--verbose", action="store_true", help="print each decision")
    options = parser.parse_args()

    window = find_window(options.window_name, 60.0)
    run("xdotool", "windowfocus", "--sync", window)
    keys = Keys(window)
    # Loading screen (ten seconds), then the title, which ignores Enter for three.
    end = time.time() + 120.0
    while not log_has(options.log_folder, "entered state title") and time.time() < end:
        time.sleep(0.3)
    time.sleep(3.6)
    while not log_has(options.log_folder, "entered state game") and time.time() < end:
        keys.tap("Return")
        time.sleep(0.5)
    end = time.time() + options.time_limit
    turning = None
    while time.time() < end and not log_has(options.log_folder, "entered state win") and \
            not log_has(options.log_folder, "entered state lose"):
        width, height, pixels = capture(window)
        marks, gauge_gold, gauge_ice = read_hud(width, height, pixels)
        wanted = {"space"}
        pulse = 0.0
        if marks:
            cx = sum(x for x, _ in marks) / len(marks)
            cy = sum(y for _, y in marks) / len(marks)
            edge = cx < 30 or cx > width - 30 or cy < 30 or cy > height - 30
            # The angle off the heading, roughly: the view is about 73 degrees wide.
            angle = math.atan((cx - width / 2.0) / (width / 2.0) * 0.744)
            if edge:
                # Beside or behind: keep turning the way it lies (top and bottom: as before).
                if abs(cx - width / 2.0) > 40:
                    turning = "d" if angle > 0 else "a"
                turning = turning or "d"
                wanted.add(turning)
            elif abs(angle) > 0.35:
                turning = "d" if angle > 0 else "a"
                wanted.add(turning)
            elif abs(angle) > 0.04:
                # Close: a short tap, as long as the turn of two radians a second needs.
                turning = "d" if angle > 0 else "a"
                pulse = abs(angle) / 2.0
        if gauge_gold and gauge_ice:
            target = sum(gauge_gold) / len(gauge_gold)
            ship = sum(gauge_ice) / len(gauge_ice)
            if target < ship - 4:
                wanted.add("w")
            elif target > ship + 4:
                wanted.add("s")
        if options.verbose:
            print("%.2f marks %d at %s turn %s pulse %.3f keys %s gauge %s %s" % (
                time.time(), len(marks), (int(cx), int(cy)) if marks else None, turning, pulse,
                sorted(wanted), int(sum(gauge_gold) / len(gauge_gold)) if gauge_gold else None,
                int(sum(gauge_ice) / len(gauge_ice)) if gauge_ice else None), flush=True)
        keys.hold(wanted)
        if pulse > 0.0:
            keys.tap(turning, pulse)
        time.sleep(0.03)
    keys.hold(set())
    won = log_has(options.log_folder, "entered state win")
    print("play_game: the game was %s" % ("won" if won else "not won"))
    time.sleep(4.0)
    keys.tap("Escape", 0.5)
    return 0 if won else 1


if __name__ == "__main__":
    sys.exit(main())
