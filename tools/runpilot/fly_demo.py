#!/usr/bin/env python3
"""Flies through the demo world in a running halvorn window through xdotool: a fixed flight
of held keys and mouse moves, used to record the shipped demo flight (see data/runs/README.md).

    halvorn --demo --record data/runs/demo_flight.run &
    python3 tools/runpilot/fly_demo.py --log-folder log

It waits for the frame loop (the log's "main loop started"), flies forward around the crates,
looks about with the mouse and the arrow keys, climbs and sinks, switches the fog once on and
off again, and presses Escape, which ends the recording. Standard library only.
"""
import argparse
import glob
import os
import subprocess
import sys
import time

# (seconds, what): "hold KEYS" holds the keys for the seconds, "mouse DX DY" moves the
# pointer by that much over the seconds in small moves, "tap KEY" presses it once, "wait".
FLIGHT = [
    (1.0, "wait"),
    (1.0, "hold w"),
    (0.5, "hold Right"),
    (1.5, "hold w"),
    (0.5, "tap t"),
    (1.0, "hold Left"),
    (0.8, "hold e"),
    (1.0, "mouse 0 150"),
    (1.5, "hold d"),
    (1.2, "hold Right"),
    (0.5, "tap t"),
    (0.5, "tap t"),
    (0.5, "tap t"),
    (1.0, "hold s"),
    (0.8, "hold q"),
    (1.5, "mouse -100 -150"),
    (1.1, "hold Left"),
    (1.0, "hold w"),
    (1.5, "wait"),
]


def run(*args):
    return subprocess.run(args, capture_output=True, check=False)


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
    options = parser.parse_args()
    end = time.time() + 120.0
    window = None
    while time.time() < end and not window:
        found = run("xdotool", "search", "--name", options.window_name).stdout.split()
        window = found[0].decode() if found else None
        time.sleep(0.2)
    if not window:
        sys.exit("fly_demo: no window named %r appeared" % options.window_name)
    while not log_has(options.log_folder, "main loop started") and time.time() < end:
        time.sleep(0.2)
    run("xdotool", "windowfocus", "--sync", window)
    for seconds, what in FLIGHT:
        words = what.split()
        if words[0] == "hold":
            for key in words[1:]:
                run("xdotool", "keydown", key)
            time.sleep(seconds)
            for key in words[1:]:
                run("xdotool", "keyup", key)
        elif words[0] == "tap":
            run("xdotool", "keydown", words[1])
            time.sleep(0.2)
            run("xdotool", "keyup", words[1])
            time.sleep(max(0.0, seconds - 0.2))
        elif words[0] == "mouse":
            moves = 10
            dx, dy = int(words[1]) // moves, int(words[2]) // moves
            for _ in range(moves):
                run("xdotool", "mousemove_relative", "--", str(dx), str(dy))
                time.sleep(seconds / moves)
        else:
            time.sleep(seconds)
    run("xdotool", "keydown", "Escape")
    time.sleep(0.5)
    run("xdotool", "keyup", "Escape")
    return 0


if __name__ == "__main__":
    sys.exit(main())
