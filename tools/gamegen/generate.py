#!/usr/bin/env python3
"""Writes all of the game's data: meshes (craft, scenery and the screens' words),
images, materials and the five world files. Run from the repository root:

    python3 tools/gamegen/generate.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blockfont  # noqa: E402
import images  # noqa: E402
import meshes  # noqa: E402
import worlds  # noqa: E402


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    data = os.path.join(root, "data")
    for folder in ("mesh", "image", "material", "world"):
        os.makedirs(os.path.join(data, folder), exist_ok=True)
    meshes.write_all(os.path.join(data, "mesh"))
    blockfont.write_all(os.path.join(data, "mesh"))
    images.write_all(os.path.join(data, "image"))
    worlds.write_materials(os.path.join(data, "material"))
    worlds.write_worlds(os.path.join(data, "world"))


if __name__ == "__main__":
    main()
