#!/usr/bin/env python3
"""Generates the demo world: its meshes, images, materials and data/world/test_1.json.

Run from the repository root:  python3 tools/demogen/make_demo_data.py

Everything is procedural and deterministic (fixed seeds), so running it again gives
the same files. Images are written with row 0 at the top, which the engine samples
at v = 0; normal maps are tangent space with red along +u and green towards the top
of the image (against +v), the usual OpenGL convention that the shaders expect.

The world is laid out in the start camera's own frame: the demo camera stands at
(0.5, 0, 0.5) with its eye at height 0 looking along (-1, 0, 1), so every placement
below is given as (distance ahead, offset to the right, height) and turned into world
coordinates by `place`. The ground lies at height -1.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import ObjMesh, write_png  # noqa: E402

MESH = "data/mesh/"
IMAGE = "data/image/"
MATERIAL = "data/material/"
WORLD = "data/world/test_1.json"

SIZE = 256
GROUND_Y = -1.0

# ---------------------------------------------------------------------------------
# Camera frame
# ---------------------------------------------------------------------------------
EYE = (0.5, 0.0, 0.5)
FORWARD = (-math.sqrt(0.5), 0.0, math.sqrt(0.5))
RIGHT = (-math.sqrt(0.5), 0.0, -math.sqrt(0.5))  # forward x up
# Yaw that turns an object's +z face towards the camera.
FACING_CAMERA = math.atan2(-FORWARD[0], -FORWARD[2])


def place(ahead, right, height):
    return [round(EYE[i] + FORWARD[i] * ahead + RIGHT[i] * right, 4) if i != 1 else round(height, 4)
            for i in range(3)]


def along(ahead, right, up=0.0):
    """A direction given in the camera frame, in world coordinates."""
    return [round(FORWARD[i] * ahead + RIGHT[i] * right + (up if i == 1 else 0.0), 4) for i in range(3)]


# ---------------------------------------------------------------------------------
# Noise
# ---------------------------------------------------------------------------------
def _hash(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed):
    """Smooth noise in [0, 1] that repeats every `period` lattice cells."""
    xi, yi = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - xi, y - yi
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    x0, x1 = xi % period, (xi + 1) % period
    y0, y1 = yi % period, (yi + 1) % period
    a = _hash(x0, y0, seed)
    b = _hash(x1, y0, seed)
    c = _hash(x0, y1, seed)
    d = _hash(x1, y1, seed)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy


def fbm(u, v, base_period, octaves, seed):
    """Fractal noise over texture coordinates u, v in [0, 1), tileable."""
    total, amplitude, norm = 0.0, 1.0, 0.0
    period = base_period
    for octave in range(octaves):
        total += amplitude * value_noise(u * period, v * period, period, seed + octave)
        norm += amplitude
        amplitude *= 0.5
        period *= 2
    return total / norm


def field(fn, size=SIZE):
    """Evaluates fn(u, v) over the pixel centres; result indexed [y][x]."""
    return [[fn((x + 0.5) / size, (y + 0.5) / size) for x in range(size)] for y in range(size)]


def clamp01(v):
    return max(0.0, min(1.0, v))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------------------------
# Image writers
# ---------------------------------------------------------------------------------
def write_rgb(name, colour):
    """colour[y][x] = (r, g, b) in [0, 1]."""
    size = len(colour)
    write_png(IMAGE + name, size, size, 3, lambda x, y: tuple(round(255 * clamp01(c)) for c in colour[y][x]))


def write_grey(name, grey):
    size = len(grey)
    write_png(IMAGE + name, size, size, 1, lambda x, y: (round(255 * clamp01(grey[y][x])),))


def write_normal_map(name, height, strength):
    """Tangent-space normals from a tileable height field: x along +u, y up the image."""
    size = len(height)

    def pixel(x, y):
        dx = (height[y][(x + 1) % size] - height[y][(x - 1) % size]) * 0.5 * strength
        dy = (height[(y + 1) % size][x] - height[(y - 1) % size][x]) * 0.5 * strength
        # The height's slope down the image is dy, so up the image it is -dy.
        nx, ny, nz = -dx, dy, 1.0
        length = math.sqrt(nx * nx + ny * ny + nz * nz)
        return tuple(round(255 * (c / length * 0.5 + 0.5)) for c in (nx, ny, nz))

    write_png(IMAGE + name, size, size, 3, pixel)


def write_material(name, **slots):
    os.makedirs(MATERIAL, exist_ok=True)
    with open(MATERIAL + name, "w") as out:
        json.dump({slot: IMAGE + image for slot, image in slots.items()}, out, indent=2)
        out.write("\n")


# ---------------------------------------------------------------------------------
# Materials
# ---------------------------------------------------------------------------------
def make_tiles():
    """Square stone floor tiles, 4 x 4 per texture, with recessed grout."""
    tiles, grout = 4, 0.035
    mottling = field(lambda u, v: fbm(u, v, 8, 4, 11))

    def cell(u, v):
        cu, cv = u * tiles, v * tiles
        tx, ty = int(cu), int(cv)
        edge = min(cu - tx, 1 - (cu - tx), cv - ty, 1 - (cv - ty))
        return tx, ty, edge

    height, base, shine = [], [], []
    for y in range(SIZE):
        hrow, brow, srow = [], [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            tx, ty, edge = cell(u, v)
            m = mottling[y][x]
            tint = _hash(tx, ty, 5)
            stone = mix((0.46, 0.43, 0.40), (0.62, 0.58, 0.52), tint)
            stone = mix(stone, (0.30, 0.29, 0.28), (m - 0.5) * 0.8 + 0.2)
            inside = smoothstep(grout, grout + 0.03, edge)
            hrow.append(inside * (0.85 + 0.15 * m))
            brow.append(mix((0.16, 0.15, 0.14), stone, inside))
            srow.append(0.05 + inside * (0.30 + 0.25 * m))
        height.append(hrow)
        base.append(brow)
        shine.append(srow)
    write_rgb("demo_tiles_base.png", base)
    write_normal_map("demo_tiles_normal.png", height, 14.0)
    write_grey("demo_tiles_specular.png", shine)
    write_material("demo_tiles.json", base="demo_tiles_base.png", normal="demo_tiles_normal.png",
                   specular="demo_tiles_specular.png")


def make_crate():
    """Wooden planks in a riveted steel frame."""
    grain = field(lambda u, v: fbm(u * 0.25, v * 4.0 % 1.0, 4, 3, 21))
    frame_width = 0.11
    rivets = [(a, b) for a in (0.055, 0.945) for b in (0.055, 0.3, 0.5, 0.7, 0.945)]
    rivets += [(b, a) for a, b in rivets]
    height, base, shine = [], [], []
    for y in range(SIZE):
        hrow, brow, srow = [], [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            edge = min(u, 1 - u, v, 1 - v)
            in_frame = edge < frame_width
            plank = int((v - frame_width) / ((1 - 2 * frame_width) / 5))
            plank_v = ((v - frame_width) / ((1 - 2 * frame_width) / 5)) % 1.0
            g = grain[y][x]
            if in_frame:
                rivet = max((1 - math.hypot(u - a, v - b) / 0.022 for a, b in rivets), default=0)
                rivet = max(0.0, rivet)
                h = 1.0 + 0.4 * math.sqrt(rivet)
                c = mix((0.30, 0.31, 0.33), (0.55, 0.56, 0.58), 0.3 + 0.4 * g + 0.3 * rivet)
                s = 0.75 + 0.2 * rivet
            else:
                groove = 1 - smoothstep(0.0, 0.06, min(plank_v, 1 - plank_v))
                h = 0.6 - 0.35 * groove + 0.05 * g
                tone = _hash(plank, 0, 9) * 0.25
                wood = mix((0.42, 0.26, 0.12), (0.66, 0.45, 0.24), clamp01(g * 1.4 - 0.2 + tone))
                c = mix(wood, (0.15, 0.09, 0.05), groove * 0.8)
                s = 0.12 + 0.08 * g
            hrow.append(h)
            brow.append(c)
            srow.append(s)
        height.append(hrow)
        base.append(brow)
        shine.append(srow)
    write_rgb("demo_crate_base.png", base)
    write_normal_map("demo_crate_normal.png", height, 10.0)
    write_grey("demo_crate_specular.png", shine)
    write_material("demo_crate.json", base="demo_crate_base.png", normal="demo_crate_normal.png",
                   specular="demo_crate_specular.png")


def make_metal():
    """Brushed blue steel with engraved panel lines."""
    brushed = field(lambda u, v: fbm(u * 1.0, v, 64, 3, 31) * 0.6 + fbm(u, v, 4, 2, 37) * 0.4)
    height, base, shine = [], [], []
    for y in range(SIZE):
        hrow, brow, srow = [], [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            line = 1 - smoothstep(0.0, 0.012, min(abs((u * 4) % 1.0 - 0.5), abs((v * 2) % 1.0 - 0.5)))
            b = brushed[y][x]
            hrow.append(0.8 - 0.6 * line + 0.05 * b)
            brow.append(mix(mix((0.32, 0.38, 0.46), (0.62, 0.68, 0.76), b), (0.12, 0.14, 0.17), line))
            srow.append(0.9 - 0.6 * line - 0.2 * (1 - b))
        height.append(hrow)
        base.append(brow)
        shine.append(srow)
    write_rgb("demo_metal_base.png", base)
    write_normal_map("demo_metal_normal.png", height, 8.0)
    write_grey("demo_metal_specular.png", shine)
    write_material("demo_metal.json", base="demo_metal_base.png", normal="demo_metal_normal.png",
                   specular="demo_metal_specular.png")


def make_marble():
    """White marble with dark veins, polished."""
    turbulence = field(lambda u, v: fbm(u, v, 4, 5, 41))
    base, shine = [], []
    for y in range(SIZE):
        brow, srow = [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            t = turbulence[y][x]
            vein = abs(math.sin((u * 2 + v) * math.pi * 2 + t * 9.0))
            vein = smoothstep(0.0, 0.25, vein)
            c = mix((0.28, 0.30, 0.36), (0.93, 0.91, 0.88), 0.25 + 0.75 * vein)
            brow.append(mix(c, (0.85, 0.80, 0.74), t * 0.3))
            srow.append(0.55 + 0.4 * vein)
        base.append(brow)
        shine.append(srow)
    write_rgb("demo_marble_base.png", base)
    write_grey("demo_marble_specular.png", shine)
    write_material("demo_marble.json", base="demo_marble_base.png", specular="demo_marble_specular.png")


def make_lava():
    """Dark basalt split by glowing cracks: the glow map is the crack mask."""
    cracks = field(lambda u, v: fbm(u, v, 6, 4, 51))
    bumps = field(lambda u, v: fbm(u, v, 16, 3, 57))
    height, base, glow = [], [], []
    for y in range(SIZE):
        hrow, brow, grow = [], [], []
        for x in range(SIZE):
            c = cracks[y][x]
            crack = 1 - smoothstep(0.0, 0.045, abs(c - 0.5))
            rock = mix((0.07, 0.06, 0.06), (0.22, 0.19, 0.17), bumps[y][x])
            hot = mix((0.9, 0.25, 0.02), (1.0, 0.85, 0.3), crack * crack)
            hrow.append(bumps[y][x] * (1 - crack))
            brow.append(mix(rock, hot, crack))
            grow.append(crack)
        height.append(hrow)
        base.append(brow)
        glow.append(grow)
    write_rgb("demo_lava_base.png", base)
    write_normal_map("demo_lava_normal.png", height, 6.0)
    write_grey("demo_lava_glow.png", glow)
    write_material("demo_lava.json", base="demo_lava_base.png", normal="demo_lava_normal.png",
                   glow="demo_lava_glow.png")


def make_grate():
    """Hazard-striped steel grating: the alpha map cuts the holes."""
    wear = field(lambda u, v: fbm(u, v, 8, 3, 61))
    holes = 6
    base, alpha, shine = [], [], []
    for y in range(SIZE):
        brow, arow, srow = [], [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            edge = min(u, 1 - u, v, 1 - v)
            border = edge < 0.08
            cu, cv = (u * holes) % 1.0, (v * holes) % 1.0
            hole = not border and min(cu, 1 - cu, cv, 1 - cv) > 0.16
            stripe = int((u + v) * 8) % 2 == 0
            w = wear[y][x]
            if border:
                c = (0.85, 0.65, 0.08) if stripe else (0.08, 0.08, 0.08)
            else:
                c = (0.40, 0.41, 0.43)
            brow.append(mix(c, (0.25, 0.22, 0.2), w * 0.5))
            arow.append(0.0 if hole else 1.0)
            srow.append(0.6 - 0.4 * w)
        base.append(brow)
        alpha.append(arow)
        shine.append(srow)
    write_rgb("demo_grate_base.png", base)
    write_grey("demo_grate_alpha.png", alpha)
    write_grey("demo_grate_specular.png", shine)
    write_material("demo_grate.json", base="demo_grate_base.png", specular="demo_grate_specular.png",
                   alpha="demo_grate_alpha.png")


def make_pillar():
    """Sandstone courses with a band of glowing glyphs."""
    grain = field(lambda u, v: fbm(u, v, 8, 4, 71))
    glyph_rows = (0.42, 0.58)
    height, base, glow = [], [], []
    for y in range(SIZE):
        hrow, brow, grow = [], [], []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            course = (v * 6) % 1.0
            joint = 1 - smoothstep(0.0, 0.05, min(course, 1 - course))
            g = grain[y][x]
            stone = mix((0.58, 0.48, 0.34), (0.80, 0.70, 0.52), g)
            lit = 0.0
            if glyph_rows[0] < v < glyph_rows[1]:
                gx, gy = int(u * 16), int((v - glyph_rows[0]) / (glyph_rows[1] - glyph_rows[0]) * 3)
                lx = (u * 16) % 1.0
                ly = ((v - glyph_rows[0]) / (glyph_rows[1] - glyph_rows[0]) * 3) % 1.0
                stroke = _hash(gx, gy, 73) > 0.45 and 0.3 < lx < 0.7 or _hash(gx, gy, 79) > 0.5 and 0.4 < ly < 0.6
                lit = 1.0 if stroke and 0.15 < lx < 0.85 and 0.1 < ly < 0.9 else 0.0
            hrow.append(0.7 - 0.5 * joint + 0.1 * g - 0.3 * lit)
            brow.append(mix(mix(stone, (0.3, 0.25, 0.18), joint), (0.35, 0.95, 1.0), lit))
            grow.append(lit)
        height.append(hrow)
        base.append(brow)
        glow.append(grow)
    write_rgb("demo_pillar_base.png", base)
    write_normal_map("demo_pillar_normal.png", height, 8.0)
    write_grey("demo_pillar_glow.png", glow)
    write_material("demo_pillar.json", base="demo_pillar_base.png", normal="demo_pillar_normal.png",
                   glow="demo_pillar_glow.png")


def make_crystal():
    """Translucent-looking violet crystal that glows from inside."""
    cloud = field(lambda u, v: fbm(u, v, 4, 4, 81))
    base = [[mix((0.45, 0.15, 0.75), (0.85, 0.6, 1.0), cloud[y][x]) for x in range(SIZE)] for y in range(SIZE)]
    glow = [[0.35 + 0.5 * cloud[y][x] for x in range(SIZE)] for y in range(SIZE)]
    shine = [[0.9 for _ in range(SIZE)] for _ in range(SIZE)]
    write_rgb("demo_crystal_base.png", base)
    write_grey("demo_crystal_glow.png", glow)
    write_grey("demo_crystal_specular.png", shine)
    write_material("demo_crystal.json", base="demo_crystal_base.png", specular="demo_crystal_specular.png",
                   glow="demo_crystal_glow.png")


def make_lamps():
    """Fully glowing markers for the lights that cast no shadow."""
    for name, colour in (("green", (0.55, 1.0, 0.6)), ("magenta", (1.0, 0.45, 0.9))):
        write_rgb("demo_lamp_%s_base.png" % name, [[colour] * 8 for _ in range(8)])
        write_material("demo_lamp_%s.json" % name, base="demo_lamp_%s_base.png" % name, glow="demo_full_glow.png")
    write_grey("demo_full_glow.png", [[1.0] * 8 for _ in range(8)])


# ---------------------------------------------------------------------------------
# Meshes
# ---------------------------------------------------------------------------------
def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scaled(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def oriented(mesh, a, b, c):
    """A triangle wound counter-clockwise as seen from the side its normals face."""
    pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
    face = cross(tuple(pb[i] - pa[i] for i in range(3)), tuple(pc[i] - pa[i] for i in range(3)))
    normal = add(add(mesh.normals[a], mesh.normals[b]), mesh.normals[c])
    if dot(face, normal) < 0:
        b, c = c, b
    mesh.triangle(a, b, c)


def box_face(mesh, centre, u_axis, v_axis, uv_size=(1.0, 1.0)):
    """One rectangle with its normal along u x v; the image's top row at +v."""
    normal = cross(u_axis, v_axis)
    corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    idx = []
    for su, sv in corners:
        p = add(add(centre, scaled(u_axis, su * 0.5)), scaled(v_axis, sv * 0.5))
        uv = ((su + 1) * 0.5 * uv_size[0], (1 - sv) * 0.5 * uv_size[1])
        idx.append(mesh.vertex(p, normal, uv))
    oriented(mesh, idx[0], idx[1], idx[2])
    oriented(mesh, idx[0], idx[2], idx[3])


def box(mesh, centre, size, uv_scale=None):
    """An axis-aligned box; with uv_scale the texture repeats per `uv_scale` units."""
    sx, sy, sz = size

    def uvs(a, b):
        return (a / uv_scale, b / uv_scale) if uv_scale else (1.0, 1.0)

    cx, cy, cz = centre
    box_face(mesh, (cx, cy, cz + sz / 2), (sx, 0, 0), (0, sy, 0), uvs(sx, sy))
    box_face(mesh, (cx, cy, cz - sz / 2), (-sx, 0, 0), (0, sy, 0), uvs(sx, sy))
    box_face(mesh, (cx + sx / 2, cy, cz), (0, 0, -sz), (0, sy, 0), uvs(sz, sy))
    box_face(mesh, (cx - sx / 2, cy, cz), (0, 0, sz), (0, sy, 0), uvs(sz, sy))
    box_face(mesh, (cx, cy + sy / 2, cz), (sx, 0, 0), (0, 0, -sz), uvs(sx, sz))
    box_face(mesh, (cx, cy - sy / 2, cz), (sx, 0, 0), (0, 0, sz), uvs(sx, sz))


def grid_surface(mesh, columns, rows, point):
    """A parametric surface; point(s, t) -> (position, normal, uv) for s, t in [0, 1]."""
    first = len(mesh.positions)
    for j in range(rows + 1):
        for i in range(columns + 1):
            p, n, uv = point(i / columns, j / rows)
            mesh.vertex(p, n, uv)
    for j in range(rows):
        for i in range(columns):
            a = first + j * (columns + 1) + i
            b, c, d = a + 1, a + columns + 2, a + columns + 1
            oriented(mesh, a, b, c)
            oriented(mesh, a, c, d)


def make_ground():
    mesh = ObjMesh()
    half, cells, tile = 40.0, 16, 2.0

    def point(s, t):
        x, z = -half + 2 * half * s, -half + 2 * half * t
        return (x, 0.0, z), (0, 1, 0), (x / tile, z / tile)

    grid_surface(mesh, cells, cells, point)
    mesh.write(MESH + "demo_ground.obj", "Demo floor: 80 x 80 units at y = 0, the tile texture every 2 units.")


def make_cube():
    mesh = ObjMesh()
    box(mesh, (0, 0, 0), (1, 1, 1))
    mesh.write(MESH + "demo_cube.obj", "Unit cube centred on the origin; each face carries the whole texture.")


def make_sphere():
    mesh = ObjMesh()

    def point(s, t):
        phi, theta = s * 2 * math.pi, t * math.pi
        n = (math.sin(theta) * math.cos(phi), math.cos(theta), -math.sin(theta) * math.sin(phi))
        return scaled(n, 0.5), n, (s * 2, t)

    grid_surface(mesh, 48, 24, point)
    mesh.write(MESH + "demo_sphere.obj", "Sphere of radius 0.5; the texture wraps twice around.")


def make_torus():
    mesh = ObjMesh()
    major, minor = 0.6, 0.2

    def point(s, t):
        phi, theta = s * 2 * math.pi, t * 2 * math.pi
        ring = (math.cos(phi), 0.0, -math.sin(phi))
        n = add(scaled(ring, math.cos(theta)), (0.0, math.sin(theta), 0.0))
        return add(scaled(ring, major), scaled(n, minor)), n, (s * 4, t)

    grid_surface(mesh, 64, 24, point)
    mesh.write(MESH + "demo_torus.obj", "Torus in the xz plane: ring radius 0.6, tube radius 0.2.")


def make_pillar_mesh():
    mesh = ObjMesh()
    radius, height, plinth = 0.32, 3.0, 0.25

    def shaft(s, t):
        phi = s * 2 * math.pi
        n = (math.cos(phi), 0.0, -math.sin(phi))
        y = plinth + t * (height - 2 * plinth)
        return (n[0] * radius, y, n[2] * radius), n, (s * 2, 1 - t)

    grid_surface(mesh, 32, 1, shaft)
    box(mesh, (0, plinth / 2, 0), (0.9, plinth, 0.9), uv_scale=1.0)
    box(mesh, (0, height - plinth / 2, 0), (0.9, plinth, 0.9), uv_scale=1.0)
    mesh.write(MESH + "demo_pillar.obj", "Column 3 units tall standing on y = 0, with square plinth and capital.")


def make_crystal_mesh():
    mesh = ObjMesh()
    sides, radius, tip, waist = 6, 0.28, 0.75, 0.25
    ring_low = [(radius * math.cos(a), -waist, radius * math.sin(a))
                for a in (2 * math.pi * k / sides for k in range(sides))]
    ring_high = [(p[0], waist, p[2]) for p in ring_low]
    top, bottom = (0.0, tip, 0.0), (0.0, -tip, 0.0)
    for k in range(sides):
        a, b = k, (k + 1) % sides
        u0, u1 = k / sides, (k + 1) / sides
        mesh.flat_triangle(top, ring_high[b], ring_high[a], ((0.5, 0), (u1, 0.3), (u0, 0.3)))
        mesh.flat_triangle(ring_high[a], ring_high[b], ring_low[b], ((u0, 0.3), (u1, 0.3), (u1, 0.7)))
        mesh.flat_triangle(ring_high[a], ring_low[b], ring_low[a], ((u0, 0.3), (u1, 0.7), (u0, 0.7)))
        mesh.flat_triangle(bottom, ring_low[a], ring_low[b], ((0.5, 1), (u0, 0.7), (u1, 0.7)))
    check_outward(mesh)
    mesh.write(MESH + "demo_crystal.obj", "Hexagonal double-pointed crystal, 1.5 units tall, flat shaded.")


def make_panel():
    mesh = ObjMesh()
    # Two sides with opposite windings, so the grating shows from the front and back.
    box_face(mesh, (0, 0, 0.005), (1, 0, 0), (0, 1, 0))
    box_face(mesh, (0, 0, -0.005), (-1, 0, 0), (0, 1, 0))
    mesh.write(MESH + "demo_panel.obj", "Two-sided 1 x 1 panel in the xy plane, facing +z and -z.")


def make_wall():
    mesh = ObjMesh()
    box(mesh, (0, 1.5, 0), (12.0, 3.0, 0.6), uv_scale=2.0)
    mesh.write(MESH + "demo_wall.obj", "Wall 12 x 3 x 0.6 standing on y = 0; the texture every 2 units.")


def check_outward(mesh):
    """For a convex mesh around the origin: every triangle faces away from the origin."""
    for a, b, c in mesh.triangles:
        pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
        face = cross(tuple(pb[i] - pa[i] for i in range(3)), tuple(pc[i] - pa[i] for i in range(3)))
        centroid = tuple((pa[i] + pb[i] + pc[i]) / 3 for i in range(3))
        assert dot(face, centroid) > 0, "inward triangle in generated mesh"


# ---------------------------------------------------------------------------------
# World
# ---------------------------------------------------------------------------------
def obj(mesh, material, position, rotation=(0, 0, 0), scale=(1, 1, 1), animations=None):
    entry = {
        "mesh": MESH + mesh,
        "material": MATERIAL + material,
        "position": position,
        "rotation": [round(r, 4) for r in rotation],
        "scale": list(scale),
    }
    if animations:
        entry["animations"] = animations
    return entry


def spin(x, y, z):
    return {"type": "rotation", "rotation": [x, y, z]}


def slide(direction):
    return {"type": "movement", "direction": direction}


def bob(translation, timescale):
    return {"type": "sine_translation", "translation": translation, "timescale": timescale}


def light(position, color, radius, intensity, shadow, animations=None):
    entry = {"position": position, "color": color, "radius": radius, "intensity": intensity, "casts_shadow": shadow}
    if animations:
        entry["animations"] = animations
    return entry


def make_world():
    g = GROUND_Y
    face = FACING_CAMERA
    # Swings 0.3 units above and below the start height.
    bob_small = bob([0, 0.3, 0], 1.0)
    objects = [
        obj("demo_ground.obj", "demo_tiles.json", [0, g, 0]),
        # Left: a crate stack, the top one turning slowly.
        obj("demo_cube.obj", "demo_crate.json", place(4.5, -2.0, g + 0.6), (0, face + 0.2, 0), (1.2, 1.2, 1.2)),
        obj("demo_cube.obj", "demo_crate.json", place(4.6, -2.0, g + 1.6), (0, face - 0.3, 0), (0.8, 0.8, 0.8),
            [spin(0, 0.4, 0)]),
        obj("demo_cube.obj", "demo_crate.json", place(5.8, -3.1, g + 0.45), (0, face + 0.7, 0), (0.9, 0.9, 0.9)),
        # Centre: the steel torus spinning on two axes above a marble plinth.
        obj("demo_cube.obj", "demo_marble.json", place(6.5, 0.0, g + 0.3), (0, face + 0.785, 0), (1.0, 0.6, 1.0)),
        obj("demo_torus.obj", "demo_metal.json", place(6.5, 0.0, 0.55), (1.2, 0, 0), (1.1, 1.1, 1.1),
            [spin(0.0, 0.9, 0.5)]),
        # Right: marble spheres, one sliding back and forth across the view.
        obj("demo_sphere.obj", "demo_marble.json", place(4.0, 1.9, g + 0.45), (0, 0, 0), (0.9, 0.9, 0.9)),
        obj("demo_sphere.obj", "demo_metal.json", place(7.5, 2.6, g + 0.5), (0, 0, 0), (1.0, 1.0, 1.0),
            [slide(along(0, -2.5)), spin(0, 0, -2.0)]),
        # Foreground right: the grating, seen through to the spheres behind it.
        obj("demo_panel.obj", "demo_grate.json", place(2.8, 1.4, g + 0.8), (0, face - 0.5, 0), (1.4, 1.6, 1.0)),
        # The lava orb, bobbing, its cracks glowing.
        obj("demo_sphere.obj", "demo_lava.json", place(9.5, -1.4, 0.1), (0, 0, 0), (1.4, 1.4, 1.4),
            [bob_small, spin(0, 0.3, 0)]),
        # Two rows of glyph pillars leading to the wall, crystals on the inner two.
        obj("demo_pillar.obj", "demo_pillar.json", place(11.0, -3.6, g), (0, face, 0)),
        obj("demo_pillar.obj", "demo_pillar.json", place(15.0, -3.6, g), (0, face, 0)),
        obj("demo_pillar.obj", "demo_pillar.json", place(11.0, 3.6, g), (0, face, 0)),
        obj("demo_pillar.obj", "demo_pillar.json", place(15.0, 3.6, g), (0, face, 0)),
        obj("demo_crystal.obj", "demo_crystal.json", place(11.0, -3.6, g + 3.9), (0, 0, 0), (0.8, 0.8, 0.8),
            [spin(0, 1.2, 0)]),
        obj("demo_crystal.obj", "demo_crystal.json", place(11.0, 3.6, g + 3.9), (0, 0, 0), (0.8, 0.8, 0.8),
            [spin(0, -1.2, 0)]),
        obj("demo_crystal.obj", "demo_crystal.json", place(13.0, 0.0, g + 1.2), (0.3, 0, 0.2), (1.2, 1.2, 1.2),
            [spin(0, 0.7, 0), bob_small]),
        obj("demo_wall.obj", "demo_tiles.json", place(18.0, 0.0, g), (0, face, 0)),
        # Lamps: glowing markers riding with the two lights that cast no shadow.
        obj("demo_sphere.obj", "demo_lamp_green.json", place(13.0, 0.0, 2.2), (0, 0, 0), (0.16, 0.16, 0.16),
            [bob([0, 0.4, 0], 1.0)]),
        obj("demo_sphere.obj", "demo_lamp_magenta.json", place(3.0, -0.6, 0.7), (0, 0, 0), (0.12, 0.12, 0.12),
            [slide(along(2.0, 0.0))]),
    ]
    point_lights = [
        # Warm light over the lava orb, bobbing with it; casts cube shadows.
        light(place(8.0, -1.0, 1.3), [1.0, 0.55, 0.25], 8.0, 1.6, True, [bob_small]),
        # Cool light sweeping across the torus and spheres; casts cube shadows.
        light(place(5.5, 1.0, 1.5), [0.45, 0.65, 1.0], 8.0, 1.5, True, [slide(along(0, -3.0))]),
        light(place(13.0, 0.0, 2.2), [0.45, 1.0, 0.55], 7.0, 1.2, False, [bob([0, 0.4, 0], 1.0)]),
        light(place(3.0, -0.6, 0.7), [1.0, 0.4, 0.9], 4.0, 1.0, False, [slide(along(2.0, 0.0))]),
    ]
    world = {
        "scene_objects": objects,
        "point_lights": point_lights,
        "directional_lights": [
            {"direction": [-0.8, -1.0, -0.1], "color": [1.0, 0.93, 0.82], "intensity": 0.65, "casts_shadow": True}
        ],
        "ambient_light": {"color": [0.55, 0.6, 0.75], "intensity": 0.18},
        # Where the demo's camera has always started; Home returns there.
        "camera": {"position": [0.5, 0.0, 0.5], "target": [0.0, 0.0, 1.0]},
    }
    os.makedirs(os.path.dirname(WORLD), exist_ok=True)
    with open(WORLD, "w") as out:
        out.write(json.dumps(world, indent=1))
        out.write("\n")


def main():
    os.makedirs(IMAGE, exist_ok=True)
    os.makedirs(MESH, exist_ok=True)
    for make in (make_ground, make_cube, make_sphere, make_torus, make_pillar_mesh, make_crystal_mesh, make_panel,
                 make_wall):
        make()
    for make in (make_tiles, make_crate, make_metal, make_marble, make_lava, make_grate, make_pillar, make_crystal,
                 make_lamps):
        make()
    make_world()


if __name__ == "__main__":
    main()
