#!/usr/bin/env python3
"""Synthesises the game's sounds into data/sound/*.wav (16-bit PCM, mono, 44 100 Hz).

Every sound is a few lines of arithmetic below, so a change of sound is a reviewable
change of this file and a re-run; the noise uses fixed seeds, so a run writes the same
bytes every time. Run from the repository root (python3, standard library only):

    python3 tools/soundgen/soundgen.py

    shot       a short falling laser chirp
    hit        a bright metallic clink
    destroyed  a noise burst with a low thump that falls away
    warning    two alarm beeps, high then low
    win        a rising major arpeggio
    lose       a slow falling line
"""
import math
import os
import random
import struct
import wave

RATE = 44100
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sound")


def envelope(t, attack, decay):
    """A quick linear rise, then an exponential fall with the given time constant."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def tone(frequency, t):
    """A sine with a little of its second and third harmonics, softer than a square."""
    phase = 2.0 * math.pi * frequency * t
    return math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)


def shot():
    length = 0.16
    samples = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        # The pitch falls from 1500 to 350 Hz; the phase is summed so the sweep is smooth.
        frequency = 350.0 + 1150.0 * math.exp(-t / 0.04)
        phase += 2.0 * math.pi * frequency / RATE
        square_ish = math.tanh(3.0 * math.sin(phase))
        samples.append(0.45 * square_ish * envelope(t, 0.002, 0.05))
    return samples


def hit():
    length = 0.22
    rng = random.Random(2)
    samples = []
    for i in range(int(RATE * length)):
        t = i / RATE
        ring = math.sin(2 * math.pi * 1240 * t) + 0.7 * math.sin(2 * math.pi * 1870 * t) + 0.4 * math.sin(
            2 * math.pi * 2730 * t)
        click = (rng.random() * 2.0 - 1.0) * math.exp(-t / 0.006)
        samples.append(0.3 * ring * envelope(t, 0.001, 0.045) + 0.35 * click)
    return samples


def destroyed():
    length = 1.1
    rng = random.Random(3)
    samples = []
    low = 0.0
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        # Noise through a one-pole low-pass whose cutoff closes as the blast fades.
        cutoff = 300.0 + 3500.0 * math.exp(-t / 0.15)
        alpha = 1.0 - math.exp(-2.0 * math.pi * cutoff / RATE)
        low += alpha * ((rng.random() * 2.0 - 1.0) - low)
        # The thump: a sine falling from 120 to 40 Hz.
        phase += 2.0 * math.pi * (40.0 + 80.0 * math.exp(-t / 0.12)) / RATE
        thump = math.sin(phase) * envelope(t, 0.004, 0.25)
        samples.append(0.9 * low * envelope(t, 0.003, 0.35) + 0.5 * thump)
    return samples


def warning():
    samples = []
    for frequency in (880.0, 660.0):
        for i in range(int(RATE * 0.22)):
            t = i / RATE
            gate = min(1.0, t / 0.01, (0.22 - t) / 0.02)
            samples.append(0.3 * math.tanh(2.0 * tone(frequency, t)) * gate)
        samples.extend([0.0] * int(RATE * 0.06))
    return samples


def melody(notes, note_length, decay):
    samples = []
    for n, frequency in enumerate(notes):
        last = n == len(notes) - 1
        length = note_length * (3 if last else 1)
        for i in range(int(RATE * length)):
            t = i / RATE
            samples.append(0.28 * tone(frequency, t) * envelope(t, 0.005, decay * (2 if last else 1)))
    return samples


def win():
    return melody([523.25, 659.25, 783.99, 1046.5], 0.14, 0.12)


def lose():
    return melody([392.0, 329.63, 261.63, 196.0], 0.26, 0.2)


def write(name, samples):
    os.makedirs(OUTPUT, exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    # Never clip: a sound that would is scaled down to just under full scale.
    scale = min(1.0, 0.95 / peak)
    data = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    with wave.open(os.path.join(OUTPUT, name + ".wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


def main():
    for name, make in (("shot", shot), ("hit", hit), ("destroyed", destroyed), ("warning", warning),
                       ("win", win), ("lose", lose)):
        write(name, make())


if __name__ == "__main__":
    main()
