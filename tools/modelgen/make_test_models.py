#!/usr/bin/env python3
"""Writes the small model files of the real-model smoke test (tests/program/models/), each
of a shape other tools write:

  groups.obj     a box and a roof as two objects ("o", "g"), quads, no normals, one line
  concave.obj    a ring as one concave face of 66 corners, no normals
  uv.obj         a quad whose texture coordinates follow the OBJ convention (v = 0 at the
                 image's bottom row), with uv_marker.png (red top left, yellow top right,
                 blue bottom left, green bottom right) and its material uv_marker.json
  hierarchy.gltf a node tree (a moved root, a turned and scaled child box with a checker
                 texture, a grate cut out by the texture's alpha, a glowing bar), with
                 hierarchy.bin and hierarchy_checker.png
  box.glb        one box in a binary glTF, orange by its base colour factor, without
                 normals (flat ones are made)
  broken.gltf    an accessor that runs past its buffer

Run from the repository root:  python3 tools/modelgen/make_test_models.py
"""
import base64
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import write_png  # noqa: E402

OUT = "tests/program/models/"

# A unit box's faces, each four corners counter-clockwise seen from outside.
BOX_FACES = [
    [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)],
    [(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)],
    [(1, 0, 1), (1, 0, 0), (1, 1, 0), (1, 1, 1)],
    [(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)],
    [(0, 1, 1), (1, 1, 1), (1, 1, 0), (0, 1, 0)],
    [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)],
]


def centred(p, size=1.0, lift=0.0):
    return tuple((c - 0.5) * size for c in p[:1]) + ((p[1] - 0.5) * size + lift,) + ((p[2] - 0.5) * size,)


def write_obj_groups():
    lines = ["# A box and a roof as two objects, quads without normals, and one line.", "o box"]
    corners = []
    for face in BOX_FACES:
        for p in face:
            if p not in corners:
                corners.append(p)
    for p in corners:
        lines.append("v %g %g %g" % centred(p))
    for face in BOX_FACES:
        lines.append("f " + " ".join(str(corners.index(p) + 1) for p in face))
    lines += ["g roof", "v -0.6 0.5 -0.6", "v 0.6 0.5 -0.6", "v 0.6 0.5 0.6", "v -0.6 0.5 0.6", "v 0 1.1 0",
              "f 9 13 10", "f 10 13 11", "f 11 13 12", "f 12 13 9", "l 1 13"]
    with open(OUT + "groups.obj", "w") as out:
        out.write("\n".join(lines) + "\n")


def write_obj_ring():
    # Upright in the xy plane, facing -z: counter-clockwise seen from -z is clockwise in xy.
    segments = 32
    outer = [(2 * math.cos(-2 * math.pi * i / segments), 2 * math.sin(-2 * math.pi * i / segments))
             for i in range(segments + 1)]
    inner = [(math.cos(-2 * math.pi * i / segments), math.sin(-2 * math.pi * i / segments))
             for i in range(segments, -1, -1)]
    lines = ["# A ring as one concave face (the outer circle, a cut, the inner circle backwards), no normals."]
    for x, y in outer + inner:
        lines.append("v %.6f %.6f 0" % (x, y + 2))
    lines.append("f " + " ".join(str(i + 1) for i in range(len(outer) + len(inner))))
    with open(OUT + "concave.obj", "w") as out:
        out.write("\n".join(lines) + "\n")


def write_obj_uv():
    lines = ["# A quad facing -z; v = 0 is the image's bottom row, as exporters write it.",
             "v 1 0 0", "v -1 0 0", "v -1 2 0", "v 1 2 0",
             "vt 0 0", "vt 1 0", "vt 1 1", "vt 0 1",
             "vn 0 0 -1",
             "f 1/1/1 2/2/1 3/3/1 4/4/1"]
    with open(OUT + "uv.obj", "w") as out:
        out.write("\n".join(lines) + "\n")
    quadrants = {(0, 0): (230, 30, 30), (1, 0): (230, 210, 30), (0, 1): (30, 60, 230), (1, 1): (30, 200, 60)}
    write_png(OUT + "uv_marker.png", 16, 16, 3, lambda x, y: quadrants[(x // 8, y // 8)])
    with open(OUT + "uv_marker.json", "w") as out:
        json.dump({"base": OUT + "uv_marker.png", "glow": "data/image/game_glow_full.png"}, out, indent=2)
        out.write("\n")


class Buffer:
    """Accessors, views and bytes of one glTF buffer."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, values, fmt, component, kind, count, with_bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<%d%s" % (len(values), fmt), *values)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        if with_bounds:
            size = {"VEC3": 3, "VEC2": 2}[kind]
            accessor["min"] = [min(values[i::size]) for i in range(size)]
            accessor["max"] = [max(values[i::size]) for i in range(size)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


def box_primitive(buffer, normals=True, uvs=True):
    positions, norms, coords, indices = [], [], [], []
    for face in BOX_FACES:
        a, b, c = face[0], face[1], face[2]
        n = [(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
             (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
             (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])]
        first = len(positions) // 3
        for p, uv in zip(face, [(0, 1), (1, 1), (1, 0), (0, 0)]):
            positions += [x - 0.5 for x in p]
            norms += n
            coords += uv
        indices += [first, first + 1, first + 2, first, first + 2, first + 3]
    attributes = {"POSITION": buffer.add(positions, "f", 5126, "VEC3", 24, True)}
    if normals:
        attributes["NORMAL"] = buffer.add(norms, "f", 5126, "VEC3", 24)
    if uvs:
        attributes["TEXCOORD_0"] = buffer.add(coords, "f", 5126, "VEC2", 24)
    return {"attributes": attributes, "indices": buffer.add(indices, "H", 5123, "SCALAR", 36)}


def quad_primitive(buffer, width, height):
    positions = [-width / 2, 0, 0, width / 2, 0, 0, width / 2, height, 0, -width / 2, height, 0]
    attributes = {"POSITION": buffer.add(positions, "f", 5126, "VEC3", 4, True),
                  "NORMAL": buffer.add([0, 0, -1] * 4, "f", 5126, "VEC3", 4),
                  "TEXCOORD_0": buffer.add([0, 1, 1, 1, 1, 0, 0, 0], "f", 5126, "VEC2", 4)}
    # Counter-clockwise seen from -z.
    return {"attributes": attributes, "indices": buffer.add([0, 2, 1, 0, 3, 2], "H", 5123, "SCALAR", 6)}


def write_gltf_hierarchy():
    buffer = Buffer()
    box = box_primitive(buffer)
    box["material"] = 0
    grate = quad_primitive(buffer, 1.6, 1.6)
    grate["material"] = 1
    bar = box_primitive(buffer, uvs=False)
    bar["material"] = 2
    # Checker: light and dark squares of 8 texels; the alpha cuts holes in every dark one.
    write_png(OUT + "hierarchy_checker.png", 32, 32, 4,
              lambda x, y: (235, 225, 200, 255) if (x // 8 + y // 8) % 2 == 0 else (60, 90, 150, 40))
    with open(OUT + "hierarchy.bin", "wb") as out:
        out.write(buffer.data)
    document = {
        "asset": {"version": "2.0", "generator": "tools/modelgen/make_test_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "root", "translation": [0, 0.5, 0], "children": [1, 2, 3]},
            {"name": "box", "rotation": [0, 0.3826834, 0, 0.9238795], "scale": [0.8, 0.8, 0.8],
             "translation": [-0.9, 0, 0], "mesh": 0},
            {"name": "grate", "translation": [0.9, -0.4, 0], "mesh": 1},
            {"name": "bar", "translation": [0, 0.9, 0], "scale": [2.6, 0.12, 0.12], "mesh": 2},
        ],
        "meshes": [{"primitives": [box]}, {"primitives": [grate]}, {"primitives": [bar]}],
        "materials": [
            {"name": "checker", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
                                                         "metallicFactor": 0.0, "roughnessFactor": 0.4}},
            {"name": "grate", "alphaMode": "MASK", "alphaCutoff": 0.5, "doubleSided": True,
             "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 1.0,
                                      "roughnessFactor": 0.3}},
            {"name": "glowing", "emissiveFactor": [1.0, 0.6, 0.2],
             "pbrMetallicRoughness": {"baseColorFactor": [1.0, 0.55, 0.2, 1.0]}},
        ],
        "textures": [{"source": 0}],
        "images": [{"uri": "hierarchy_checker.png"}],
        "buffers": [{"uri": "hierarchy.bin", "byteLength": len(buffer.data)}],
        "bufferViews": buffer.views,
        "accessors": buffer.accessors,
    }
    with open(OUT + "hierarchy.gltf", "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def write_glb_box():
    buffer = Buffer()
    box = box_primitive(buffer, normals=False, uvs=False)
    box["material"] = 0
    document = {
        "asset": {"version": "2.0", "generator": "tools/modelgen/make_test_models.py"},
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "rotation": [0.2, 0.3, 0.0, 0.9327379]}],
        "meshes": [{"primitives": [box]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.95, 0.45, 0.1, 1.0], "metallicFactor": 0.0,
                                                "roughnessFactor": 0.5}}],
        "buffers": [{"byteLength": len(buffer.data)}],
        "bufferViews": buffer.views,
        "accessors": buffer.accessors,
    }
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    data = bytes(buffer.data) + b"\0" * (-len(buffer.data) % 4)
    length = 12 + 8 + len(text) + 8 + len(data)
    with open(OUT + "box.glb", "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, length))
        out.write(struct.pack("<I4s", len(text), b"JSON") + text)
        out.write(struct.pack("<I4s", len(data), b"BIN\0") + data)


def write_gltf_broken():
    buffer = Buffer()
    primitive = box_primitive(buffer)
    # The positions claim twice as many vertices as the buffer holds.
    buffer.accessors[primitive["attributes"]["POSITION"]]["count"] = 48
    document = {
        "asset": {"version": "2.0"},
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [primitive]}],
        "buffers": [{"uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buffer.data)).decode(),
                     "byteLength": len(buffer.data)}],
        "bufferViews": buffer.views,
        "accessors": buffer.accessors,
    }
    with open(OUT + "broken.gltf", "w") as out:
        json.dump(document, out)
        out.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_obj_groups()
    write_obj_ring()
    write_obj_uv()
    write_gltf_hierarchy()
    write_glb_box()
    write_gltf_broken()
    with open(OUT + "README.md", "w") as out:
        out.write("Small models for the real-model smoke test, written by tools/modelgen/make_test_models.py\n"
                  "(run it from the repository root to write them again).\n")


if __name__ == "__main__":
    main()
