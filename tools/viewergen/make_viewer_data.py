#!/usr/bin/env python3
"""Writes the stage of the model viewer (halvorn --view FILE): the materials of its floor,
its sky and of a model that brings no material of its own, with their images.

Run from the repository root:  python3 tools/viewergen/make_viewer_data.py

The floor is a grey checkerboard of one-unit squares (the floor mesh is the demo's,
textured every two units), so that a model's size can be read off it; the sky is a
gradient from a pale horizon to a blue zenith drawn on the game's sky dome, which runs
v from the horizon (0) to the zenith (1); models are a light, slightly shiny grey.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import write_png  # noqa: E402

IMAGE = "data/image/"
MATERIAL = "data/material/"


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def main():
    write_png(IMAGE + "viewer_floor.png", 64, 64, 3,
              lambda x, y: (150, 150, 150) if (x // 32 + y // 32) % 2 == 0 else (118, 118, 122))
    write_png(IMAGE + "viewer_sky.png", 4, 64, 3,
              lambda x, y: mix((150, 162, 178), (44, 78, 132), (y / 63.0) ** 0.7))
    write_png(IMAGE + "viewer_model.png", 4, 4, 3, lambda x, y: (205, 205, 200))
    write_png(IMAGE + "viewer_model_specular.png", 4, 4, 1, lambda x, y: (110,))
    materials = {
        "viewer_floor": {"base": IMAGE + "viewer_floor.png"},
        "viewer_sky": {"base": IMAGE + "viewer_sky.png", "glow": "data/image/game_glow_full.png"},
        "viewer_model": {"base": IMAGE + "viewer_model.png", "specular": IMAGE + "viewer_model_specular.png"},
    }
    for name, material in materials.items():
        with open(MATERIAL + name + ".json", "w") as out:
            json.dump(material, out, indent=2)
            out.write("\n")


if __name__ == "__main__":
    main()
