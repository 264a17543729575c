#!/usr/bin/env python3
"""Writes the example worlds under data/world/examples/, each showing one thing a world can
hold, with the materials and the mesh they need:

  lit_cube.json    one cube, one point light, the ambient light and the camera
  materials.json   every image slot of a material, each on its own, and the factors
  lights.json      point and directional lights, with shadows and without
  animations.json  the three kinds of animation, on objects and on a light
  effects.json     a deep, glowing scene for fog and the post-processing effects
  model.json       a mesh as another program exports it (data/mesh/examples/stool.obj)

The worlds are written with two blanks of indentation and one entry per line, as a person
would lay them out; each is a golden view (tests/golden/views.json).

Run from the repository root:  python3 tools/examplegen/make_examples.py
"""
import json
import os

WORLDS = "data/world/examples/"
MATERIALS = "data/material/examples/"
MESHES = "data/mesh/examples/"

CUBE = "data/mesh/demo_cube.obj"
SPHERE = "data/mesh/demo_sphere.obj"
TORUS = "data/mesh/demo_torus.obj"
PILLAR = "data/mesh/demo_pillar.obj"
CRYSTAL = "data/mesh/demo_crystal.obj"
PANEL = "data/mesh/demo_panel.obj"
GROUND = "data/mesh/demo_ground.obj"

TILES = "data/material/demo_tiles.json"
CRATE = "data/material/demo_crate.json"
MARBLE = "data/material/demo_marble.json"
METAL = "data/material/demo_metal.json"
LAVA = "data/material/demo_lava.json"
CRYSTAL_MATERIAL = "data/material/demo_crystal.json"
PILLAR_MATERIAL = "data/material/demo_pillar.json"

IMAGE = "data/image/"


def obj(mesh, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), animations=None):
    entry = {"mesh": mesh, "material": material, "position": list(position), "rotation": list(rotation),
             "scale": list(scale)}
    if animations:
        entry["animations"] = animations
    return entry


def point(position, color, radius, intensity, shadow, animations=None):
    entry = {"position": list(position), "color": list(color), "radius": radius, "intensity": intensity,
             "casts_shadow": shadow}
    if animations:
        entry["animations"] = animations
    return entry


def sun(direction, color, intensity, shadow):
    return {"direction": list(direction), "color": list(color), "intensity": intensity, "casts_shadow": shadow}


def floor():
    return obj(GROUND, TILES, (0, -1, 0))


def write_json(path, world):
    """Each member of the world on a line, each entry of a list on a line of its own."""
    lines = ["{"]
    members = list(world.items())
    for i, (key, value) in enumerate(members):
        comma = "," if i + 1 < len(members) else ""
        if isinstance(value, list) and value and isinstance(value[0], dict):
            lines.append("  %s: [" % json.dumps(key))
            lines.extend("    " + json.dumps(entry) + ("," if j + 1 < len(value) else "") for j, entry in enumerate(value))
            lines.append("  ]" + comma)
        else:
            lines.append("  %s: %s%s" % (json.dumps(key), json.dumps(value), comma))
    lines.append("}")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def lit_cube():
    write_json(WORLDS + "lit_cube.json", {
        "scene_objects": [floor(), obj(CUBE, CRATE, (0, -0.25, 4), (0, 0.6, 0), (1.5, 1.5, 1.5))],
        "point_lights": [point((-1.5, 1.6, 2.2), (1, 0.92, 0.8), 10, 2.2, False)],
        "ambient_light": {"color": [0.6, 0.65, 0.8], "intensity": 0.15},
        "camera": {"position": [0, 0.6, 0], "target": [0, -0.25, 4]},
    })


def materials():
    # One slot each over the same plain colour, then the factors, then nothing at all.
    slots = [
        ("colour_only", {"base": IMAGE + "demo_crate_base.png"}),
        ("normal", {"base": IMAGE + "demo_marble_base.png", "normal": IMAGE + "demo_tiles_normal.png"}),
        ("specular", {"base": IMAGE + "demo_metal_base.png", "specular": IMAGE + "demo_metal_specular.png"}),
        ("glow", {"base": IMAGE + "demo_lava_base.png", "glow": IMAGE + "demo_lava_glow.png"}),
        ("alpha", {"base": IMAGE + "demo_grate_base.png", "alpha": IMAGE + "demo_grate_alpha.png"}),
        ("factors", {"base": IMAGE + "demo_marble_base.png", "specular": IMAGE + "demo_marble_specular.png",
                     "base_color_factor": [0.45, 0.7, 1.0], "specular_factor": 2.0}),
        ("empty", {}),
    ]
    objects = [floor()]
    for i, (name, slots_of) in enumerate(slots):
        path = MATERIALS + name + ".json"
        os.makedirs(MATERIALS, exist_ok=True)
        with open(path, "w") as out:
            out.write(json.dumps(slots_of, indent=2) + "\n")
        x = 3.45 - 1.15 * i
        objects.append(obj(CUBE, path, (x, -0.55, 6.5), (0, 0.5, 0), (0.9, 0.9, 0.9)))
    write_json(WORLDS + "materials.json", {
        "scene_objects": objects,
        "point_lights": [point((1.5, 1.8, 3.5), (1, 0.95, 0.9), 12, 1.3, False),
                         point((-3, 1.2, 4), (0.8, 0.85, 1), 8, 0.8, False)],
        "directional_lights": [sun((-0.4, -1, 0.6), (1, 0.97, 0.9), 0.35, False)],
        "ambient_light": {"color": [1, 1, 1], "intensity": 0.15},
        "camera": {"position": [0, 0.5, 0], "target": [0, -0.55, 6.5]},
    })


def lights():
    objects = [floor(),
               obj(PILLAR, PILLAR_MATERIAL, (-2.5, -1, 6)),
               obj(PILLAR, PILLAR_MATERIAL, (2.5, -1, 6)),
               obj(CUBE, CRATE, (-1, -0.5, 4.5), (0, 0.4, 0)),
               obj(SPHERE, MARBLE, (1.2, -0.4, 4.2), scale=(1.2, 1.2, 1.2)),
               obj(TORUS, METAL, (0, -0.8, 6.5), (0, 0, 0))]
    write_json(WORLDS + "lights.json", {
        "scene_objects": objects,
        "point_lights": [
            # Warm, with a shadow cube: the crate and the sphere throw shadows on the floor.
            point((0, 1.2, 3.2), (1, 0.75, 0.45), 9, 1.5, True),
            # Blue, without shadows, behind the pillars.
            point((2.8, 0.5, 7.5), (0.35, 0.55, 1), 5, 1.2, False),
        ],
        # A low sun with a shadow map.
        "directional_lights": [sun((-0.6, -0.8, 0.5), (1, 0.95, 0.85), 0.45, True)],
        "ambient_light": {"color": [0.55, 0.6, 0.8], "intensity": 0.1},
        "camera": {"position": [0, 0.9, 0], "target": [0, -0.4, 5.5]},
    })


def animations():
    objects = [floor(),
               obj(TORUS, METAL, (-2, 0, 5), (1.2, 0, 0), (1.1, 1.1, 1.1),
                   [{"type": "rotation", "rotation": [0, 0.9, 0.5]}]),
               obj(SPHERE, MARBLE, (-0.5, -0.5, 4), animations=[{"type": "movement", "direction": [2, 0, 0]}]),
               obj(CRYSTAL, CRYSTAL_MATERIAL, (2, 0, 5.5),
                   animations=[{"type": "sine_translation", "translation": [0, 0.4, 0], "timescale": 1},
                               {"type": "rotation", "rotation": [0, 1.2, 0]}])]
    write_json(WORLDS + "animations.json", {
        "scene_objects": objects,
        "point_lights": [point((0, 1.5, 3), (1, 0.9, 0.8), 9, 1.3, False,
                               [{"type": "movement", "direction": [0, 0, 2.5]}]),
                         point((2, 0.8, 4.5), (0.7, 0.5, 1), 4, 1.2, False,
                               [{"type": "sine_translation", "translation": [0, 0.6, 0], "timescale": 1.5}])],
        "ambient_light": {"color": [0.7, 0.7, 0.85], "intensity": 0.15},
        "camera": {"position": [0, 0.7, 0], "target": [0, -0.2, 5]},
    })


def effects():
    # Pillars going away into the fog, crystals that glow for the bloom, a bright lamp in
    # view for the god rays and the lens flare.
    objects = [floor()]
    for i in range(6):
        z = 4 + 4 * i
        objects.append(obj(PILLAR, PILLAR_MATERIAL, (-2.2, -1, z)))
        objects.append(obj(PILLAR, PILLAR_MATERIAL, (2.2, -1, z)))
        objects.append(obj(CRYSTAL, CRYSTAL_MATERIAL, (0, -0.2, z + 2), (0, 0.3 * i, 0)))
    objects.append(obj(SPHERE, LAVA, (0, 1.6, 30), scale=(2.5, 2.5, 2.5)))
    write_json(WORLDS + "effects.json", {
        "scene_objects": objects,
        "point_lights": [point((0, 1.6, 27), (1, 0.6, 0.3), 14, 2.0, False),
                         point((0, 0.8, 6), (0.6, 0.7, 1), 7, 1.0, False)],
        "directional_lights": [sun((0.2, -1, -0.6), (0.8, 0.85, 1), 0.3, False)],
        "ambient_light": {"color": [0.6, 0.65, 0.8], "intensity": 0.12},
        "camera": {"position": [0, 0.4, 0], "target": [0, 0.6, 20]},
    })


def stool():
    """A stool as a modelling program exports it: objects of quads, texture coordinates with
    v = 0 at the image's bottom, no normals, a material library the engine ignores."""
    lines = ["# Exported from a modelling program", "mtllib stool.mtl"]
    count = [0]

    def box(name, low, high):
        (x0, y0, z0), (x1, y1, z1) = low, high
        corners = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
                   (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
        lines.append("o " + name)
        lines.extend("v %.4f %.4f %.4f" % c for c in corners)
        lines.extend(["vt 0 0", "vt 1 0", "vt 1 1", "vt 0 1"])
        lines.append("usemtl wood")
        lines.append("s off")
        base = count[0] * 8
        uv = count[0] * 4
        # Counter-clockwise seen from outside.
        for face in [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (3, 7, 6, 2), (0, 4, 7, 3), (1, 2, 6, 5)]:
            lines.append("f " + " ".join("%d/%d" % (base + v + 1, uv + k + 1) for k, v in enumerate(face)))
        count[0] += 1

    box("Seat", (-0.5, 0.9, -0.5), (0.5, 1.0, 0.5))
    for i, (x, z) in enumerate([(-0.4, -0.4), (0.4, -0.4), (0.4, 0.4), (-0.4, 0.4)]):
        box("Leg.%03d" % i, (x - 0.05, 0, z - 0.05), (x + 0.05, 0.9, z + 0.05))
    os.makedirs(MESHES, exist_ok=True)
    with open(MESHES + "stool.obj", "w") as out:
        out.write("\n".join(lines) + "\n")


def model():
    stool()
    write_json(WORLDS + "model.json", {
        "scene_objects": [floor(),
                          obj(MESHES + "stool.obj", CRATE, (0, -1, 4), (0, 0.5, 0), (1.2, 1.2, 1.2)),
                          obj(MESHES + "stool.obj", METAL, (-1.8, -1, 5), (0, -0.3, 0))],
        "point_lights": [point((1, 1.5, 2.5), (1, 0.92, 0.8), 9, 1.4, True)],
        "ambient_light": {"color": [0.6, 0.65, 0.8], "intensity": 0.15},
        "camera": {"position": [0, 0.8, 0], "target": [-0.4, -0.4, 4]},
    })


def main():
    lit_cube()
    materials()
    lights()
    animations()
    effects()
    model()


if __name__ == "__main__":
    main()
