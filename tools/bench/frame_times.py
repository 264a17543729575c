#!/usr/bin/env python3
"""Frame times of the real program, timed from outside by its buffer swaps.

Runs halvorn with libhalvorn_swap_times_probe.so preloaded, in a window of its own on the
display it is given (start it under xvfb-run), presses the keys a user would (Enter on the
game's title screen), lets it run, ends it with Escape and prints the frame times of the
measured stretch: median, 90th percentile, frames per second, and the slowest second
(the lowest frame count of any one-second stretch). Several programs (a build before a
change and one after) may be named; they are run in interleaved rounds, so that a change
of load on the machine falls on both alike. Each runs in its own repository (the nearest
folder above it that holds data/), so that it reads its own shaders.

    xvfb-run -a -s "-screen 0 1920x1200x24" tools/bench/frame_times.py --game --rounds 3 \\
        "build/release/halvorn --quality high" /work/wt/base/build/release/halvorn -- --size 1280x720

A program may be given with arguments of its own, in one quoted word; everything after
`--` is passed to each program. Pin the cores and the rasteriser's threads from outside
(taskset, LP_NUM_THREADS); the program inherits both.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_window(pid, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[-1]
        time.sleep(0.2)
    return None


def press(window, key, hold=0.15):
    xdotool("windowfocus", "--sync", window)
    xdotool("keydown", "--window", window, key)
    time.sleep(hold)
    xdotool("keyup", "--window", window, key)


def repository_of(program):
    folder = os.path.dirname(os.path.abspath(program))
    while folder != os.path.dirname(folder):
        if os.path.isdir(os.path.join(folder, "data")):
            return folder
        folder = os.path.dirname(folder)
    return os.getcwd()


def run_once(program, probe, game, warm, measure, extra, root):
    with tempfile.NamedTemporaryFile(prefix="swap-times-", suffix=".txt", delete=False) as times:
        path = times.name
    env = dict(os.environ)
    env["LD_PRELOAD"] = probe
    env["HALVORN_SWAP_TIMES_FILE"] = path
    words = shlex.split(program)
    args = [os.path.abspath(words[0])] + (["--game"] if game else []) + words[1:] + extra
    started = time.monotonic()
    child = subprocess.Popen(args, cwd=root, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    window = find_window(child.pid, 60)
    if window is None:
        child.kill()
        child.wait()
        raise RuntimeError(f"{program}: no window appeared")
    if game:
        # The loading screen lasts ten seconds and the title ignores Enter for three more.
        while time.monotonic() - started < 14.0:
            time.sleep(0.1)
        press(window, "Return")
    start_mark = time.monotonic() + warm
    while time.monotonic() < start_mark + measure:
        time.sleep(0.2)
    press(window, "Escape")
    try:
        child.wait(timeout=30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    with open(path) as file:
        stamps = [int(line) / 1e9 for line in file if line.strip()]
    os.unlink(path)
    # The probe's clock is CLOCK_MONOTONIC, as time.monotonic() is on Linux.
    begin = start_mark
    kept = [t for t in stamps if begin <= t <= begin + measure]
    return kept


def summarise(stamps):
    if len(stamps) < 3:
        return None
    frames = [(b - a) * 1000.0 for a, b in zip(stamps, stamps[1:])]
    frames_sorted = sorted(frames)
    p90 = frames_sorted[min(len(frames_sorted) - 1, int(0.9 * len(frames_sorted)))]
    # The slowest one-second stretch: fewest swaps in any window [t, t + 1) that starts at
    # a swap and ends within the run.
    slowest = None
    j = 0
    for i, t in enumerate(stamps):
        if t + 1.0 > stamps[-1]:
            break
        while j < len(stamps) and stamps[j] < t + 1.0:
            j += 1
        count = j - i
        slowest = count if slowest is None else min(slowest, count)
    return {
        "median": statistics.median(frames),
        "p90": p90,
        "fps": (len(stamps) - 1) / (stamps[-1] - stamps[0]),
        "slowest_second": slowest,
        "frames": len(frames),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("programs", nargs="+", help="halvorn executables, run in interleaved rounds")
    parser.add_argument("--game", action="store_true", help="play the game (Enter on the title) instead of the demo")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--warm", type=float, default=3.0, help="seconds run before measuring (after Enter in the game)")
    parser.add_argument("--measure", type=float, default=20.0, help="seconds measured")
    parser.add_argument("--probe", default=None, help="the swap-times probe (default: beside the first program)")
    parser.add_argument("--root", default=None,
                        help="where data/ is (default: each program's own repository)")
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    first = shlex.split(args.programs[0])[0]
    probe = args.probe or os.path.join(os.path.dirname(os.path.abspath(first)), "tools",
                                       "libhalvorn_swap_times_probe.so")
    if not os.path.exists(probe):
        sys.exit(f"frame_times.py: no probe at {probe}; build halvorn_swap_times_probe")
    print(f"load average at start: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
    results = {program: [] for program in args.programs}
    for round_index in range(args.rounds):
        for program in args.programs:
            root = args.root or repository_of(shlex.split(program)[0])
            summary = summarise(run_once(program, probe, args.game, args.warm, args.measure, extra, root))
            results[program].append(summary)
            if summary is None:
                print(f"round {round_index + 1} {program}: too few frames")
                continue
            print(f"round {round_index + 1} {program}: median {summary['median']:.1f} ms, "
                  f"p90 {summary['p90']:.1f} ms, {summary['fps']:.1f} fps, "
                  f"slowest second {summary['slowest_second']} frames ({summary['frames']} frames)", flush=True)
    print(f"load average at end: {os.getloadavg()[0]:.2f} {os.getloadavg()[1]:.2f} {os.getloadavg()[2]:.2f}")
    for program, summaries in results.items():
        good = [s for s in summaries if s is not None]
        if not good:
            continue
        print(f"{program}: median of rounds {statistics.median(s['median'] for s in good):.1f} ms, "
              f"fps {statistics.median(s['fps'] for s in good):.1f}, "
              f"slowest second {min(s['slowest_second'] for s in good)} frames")


if __name__ == "__main__":
    main()
