"""The game's meshes: the player's fighter, the enemy craft, the mothership, the
pyramid, the escort's ring, the bullet, and the scenery of the arena.

Craft face +z (their forward at rotation 0) with +y up. Sizes are chosen for the
scales the game gives them: the fighter and the enemy are drawn at half size, the
mothership at sixty times, the pyramid at three times its mesh.
"""
import math
import random

from shapes import box, face, lathe, new_mesh, part, prism, quad, slab


def bullet():
    m = new_mesh()
    with part(m):
        lathe(m, [(0.0, 1.0), (0.12, 0.55), (0.16, -0.1), (0.1, -0.7), (0.0, -1.0)], 6, axis="z")
    return m


def fighter():
    m = new_mesh()
    with part(m):  # fuselage, a hexagon in section, flat on top
        lathe(m, [(0.0, 2.7), (0.22, 2.1), (0.42, 1.1), (0.55, 0.0), (0.52, -1.2), (0.42, -2.0), (0.0, -2.15)],
              6, phase=math.pi / 6, axis="z")
    with part(m):  # canopy
        lathe(m, [(0.0, 1.45), (0.18, 1.1), (0.26, 0.45), (0.2, -0.2), (0.0, -0.45)], 6,
              offset=(0.0, 0.38, 0.0), phase=math.pi / 6, axis="z")
    for side in (1.0, -1.0):
        wing = [(0.35, 0.9), (2.5, -1.35), (2.5, -1.95), (0.35, -1.7)]
        if side < 0:
            wing = [(-u, v) for u, v in reversed(wing)]
        with part(m):
            slab(m, wing, 0.12, lambda u, v, w: (u, w - 0.08, v))
        with part(m):  # wing-tip cannon
            lathe(m, [(0.0, 0.6), (0.07, 0.3), (0.09, -1.9), (0.0, -2.0)], 5, offset=(side * 2.5, -0.08, 0.0),
                  axis="z")
        with part(m):  # engine pod
            lathe(m, [(0.0, 0.2), (0.2, -0.1), (0.3, -0.8), (0.26, -2.2), (0.0, -2.3)], 6,
                  offset=(side * 0.75, -0.05, 0.0), axis="z")
        with part(m):  # tail fins, canted outwards
            fin = [(-0.7, 0.0), (-1.9, 1.15), (-2.2, 1.15), (-2.05, 0.0)]
            slab(m, fin, 0.08, lambda u, v, w, s=side: (s * (0.3 + 0.35 * v) + w, 0.25 + v, u))
    return m


def enemy():
    """Drawn at half size, the craft spans about the width of its collision box plus a
    bullet's, so what looks like a hit is one."""
    m = new_mesh()
    with part(m):  # cockpit pod
        lathe(m, [(0.0, 0.95), (0.55, 0.72), (0.85, 0.2), (0.85, -0.2), (0.55, -0.72), (0.0, -0.95)], 8,
              phase=math.pi / 8, axis="z")
    with part(m):  # chin gun
        lathe(m, [(0.0, 1.5), (0.08, 1.4), (0.1, 0.5), (0.0, 0.4)], 5, offset=(0.0, -0.45, 0.0), axis="z")
    for side in (1.0, -1.0):
        with part(m):  # strut
            box(m, (side * 1.35, 0.0, 0.0), (0.55, 0.12, 0.22))
        with part(m):  # hexagonal wing panel
            hexagon = [(1.7 * math.cos(math.pi / 3 * k), 1.7 * math.sin(math.pi / 3 * k)) for k in range(6)]
            slab(m, hexagon, 0.14, lambda u, v, w, s=side: (s * 1.95 + w, u, v * 0.9 - 0.1))
        with part(m):  # panel spine
            box(m, (side * 1.95, 0.0, -0.1), (0.12, 1.55, 0.12))
    return m


def mothership():
    m = new_mesh()
    with part(m, star_shaped=False):  # saucer hull
        lathe(m, [(0.0, 0.2), (0.35, 0.17), (0.55, 0.1), (1.2, 0.03), (1.28, 0.0), (1.22, -0.04), (0.7, -0.09),
                  (0.4, -0.15), (0.0, -0.17)], 40, uv_repeat=(8.0, 2.0))
    with part(m):  # command tower
        lathe(m, [(0.0, 0.42), (0.08, 0.4), (0.12, 0.3), (0.22, 0.18), (0.28, 0.12), (0.0, 0.12)], 12)
    with part(m):  # antenna spire
        lathe(m, [(0.0, 0.72), (0.012, 0.5), (0.03, 0.38), (0.0, 0.38)], 5)
    rng = random.Random(7)
    for k in range(14):  # hull blocks
        angle = 2 * math.pi * k / 14 + rng.uniform(-0.1, 0.1)
        radius = rng.uniform(0.55, 0.95)
        height = rng.uniform(0.02, 0.06)
        with part(m):
            box(m, (radius * math.cos(angle), 0.08 + height - 0.03 * radius, radius * math.sin(angle)),
                (rng.uniform(0.03, 0.07), height, rng.uniform(0.03, 0.07)))
    with part(m):  # the glowing core beneath
        lathe(m, [(0.0, -0.15), (0.22, -0.16), (0.18, -0.22), (0.0, -0.24)], 16)
    return m


def pyramid():
    m = new_mesh()
    with part(m):
        lathe(m, [(0.0, 5.0), (5.3, -0.5), (5.3, -0.67), (0.0, -0.67)], 4, phase=math.pi / 4)
    return m


def ring():
    """A ring in the XY plane (its axis along the flight direction) with studs, so that
    its spin about that axis can be seen."""
    m = new_mesh()
    major, minor, around, tube = 3.4, 0.2, 40, 8

    def point(i, j):
        t, p = 2 * math.pi * i / around, 2 * math.pi * j / tube
        r = major + minor * math.cos(p)
        return (r * math.cos(t), r * math.sin(t), minor * math.sin(p))

    for i in range(around):
        for j in range(tube):
            uv = ((i / around, j / tube), ((i + 1) / around, j / tube), ((i + 1) / around, (j + 1) / tube),
                  (i / around, (j + 1) / tube))
            quad(m, point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), uv)
    for k in range(6):
        angle = 2 * math.pi * k / 6
        with part(m):
            lathe(m, [(0.0, 0.45), (0.32, 0.2), (0.32, -0.2), (0.0, -0.45)], 6,
                  offset=(major * math.cos(angle), major * math.sin(angle), 0.0), axis="z")
    return m


def ground(half, tiles, height=0.0):
    """A square at the given height facing up; uvs run 0..tiles across it."""
    m = new_mesh()
    a, b, c, d = (-half, height, -half), (-half, height, half), (half, height, half), (half, height, -half)
    quad(m, a, b, c, d, ((0, 0), (0, tiles), (tiles, tiles), (tiles, 0)))
    return m


def arena_rail(half, height, width):
    """A low wall along the four edges of the arena, with its own geometry in world units."""
    m = new_mesh()
    for sign in (1.0, -1.0):
        with part(m):
            box(m, (sign * half, height / 2, 0.0), (width / 2, height / 2, half + width / 2), uv_scale=0.02)
        with part(m):
            box(m, (0.0, height / 2, sign * half), (half - width / 2, height / 2, width / 2), uv_scale=0.02)
    return m


def pylon():
    m = new_mesh()
    with part(m):
        lathe(m, [(0.0, 9.0), (0.35, 8.6), (0.5, 1.2), (0.9, 0.6), (0.9, 0.0), (0.0, 0.0)], 4, phase=math.pi / 4)
    with part(m):
        box(m, (0.0, 6.0, 0.0), (1.3, 0.15, 0.15))
    return m


def beacon():
    m = new_mesh()
    with part(m):
        lathe(m, [(0.0, 0.55), (0.38, 0.0), (0.0, -0.55)], 8)
    return m


def obelisk():
    m = new_mesh()
    with part(m):
        lathe(m, [(0.0, 14.0), (0.75, 12.8), (1.0, 0.6), (1.5, 0.6), (1.5, 0.0), (0.0, 0.0)], 4,
              phase=math.pi / 4)
    return m


def rock(seed):
    rng = random.Random(seed)
    m = new_mesh()
    segments = 7
    rings = [(0.0, 1.0), (0.55, 0.85), (0.95, 0.45), (1.0, 0.0), (0.8, -0.3), (0.0, -0.35)]
    # A lathe with every vertex pushed about, so no two rocks look alike.
    base = new_mesh()
    lathe(base, rings, segments)
    jitter = {}

    def moved(p):
        key = (round(p[0], 4), round(p[1], 4), round(p[2], 4))
        if key not in jitter:
            s = rng.uniform(0.75, 1.25)
            jitter[key] = (p[0] * s, p[1] * rng.uniform(0.8, 1.2), p[2] * s * rng.uniform(0.8, 1.1))
        return jitter[key]

    with part(m):
        for a, b, c in base.triangles:
            pa, pb, pc = (moved(base.positions[i]) for i in (a, b, c))
            m.flat_triangle(pa, pb, pc, tuple(base.uvs[i] for i in (a, b, c)))
    return m


def sky_dome():
    """The inside of a hemisphere reaching a little below the horizon; v runs from
    the horizon (0) to the zenith (1) for the sky's gradient.

    Unlike the craft, the dome is smooth: neighbouring facets share their vertices, and
    each vertex carries the normal towards the centre. The sun lights the dome too, and
    with a face normal per facet each facet would take a brightness of its own, drawing
    the facets' outlines into the sky as rectangles with hard edges."""
    m = new_mesh()
    around, up = 32, 10
    low = -0.12

    def point(i, j):
        elevation = low + (math.pi / 2 - low) * j / up
        t = 2 * math.pi * i / around
        return (math.cos(elevation) * math.cos(t), math.sin(elevation), math.cos(elevation) * math.sin(t))

    # The first and last column meet at the seam, with u 0 and 1.
    vertex = {}
    for i in range(around + 1):
        for j in range(up + 1):
            x, y, z = point(i, j)
            vertex[i, j] = m.vertex((x, y, z), (-x, -y, -z), (i / around, j / up))
    for i in range(around):
        for j in range(up):
            a, b, c, d = vertex[i, j], vertex[i + 1, j], vertex[i + 1, j + 1], vertex[i, j + 1]
            # This order faces the centre: the dome is seen from inside. The top row
            # meets at the zenith, where c and d are the same point.
            m.triangle(a, b, c)
            if j + 1 < up:
                m.triangle(a, c, d)
    return m


def backdrop():
    """A square facing +z for the starfield behind the screens."""
    m = new_mesh()
    quad(m, (-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0), ((0, 0), (1, 0), (1, 1), (0, 1)))
    return m


def scaled(mesh, factor):
    mesh.positions = [(x * factor, y * factor, z * factor) for x, y, z in mesh.positions]
    return mesh


def write_all(folder):
    meshes = {
        "bullet": (bullet(), "A tracer round, pointed along +z."),
        "ship_2": (fighter(), "The player's fighter (and the escort), nose along +z."),
        "enemy": (scaled(enemy(), 1.4), "An enemy craft: a pod between two hexagonal wing panels, facing +z."),
        "mothership": (mothership(), "The mothership: a saucer with a command tower, drawn at 60 times this size."),
        "piramyde": (pyramid(), "The pyramid at the centre of the arena, drawn at three times this size."),
        "ring_animation": (ring(), "The studded ring that flies with the escort, its axis along +z."),
        "game_ground": (ground(100.0, 20), "The arena floor, -100..100 in x and z."),
        "game_outland": (ground(500.0, 25, -0.4), "The plain around the arena, a little lower."),
        "game_rail": (arena_rail(100.0, 0.8, 0.8), "The wall along the arena's edges, in world units."),
        "game_pylon": (pylon(), "A pylon that marks the arena's edge."),
        "game_beacon": (beacon(), "The glowing beacon on top of a pylon."),
        "game_obelisk": (obelisk(), "An obelisk of the pyramid's precinct."),
        "game_rock_1": (rock(11), "A boulder."),
        "game_rock_2": (rock(23), "A boulder."),
        "game_sky": (sky_dome(), "The inside of the sky over the game world."),
        "game_backdrop": (backdrop(), "A square facing +z for the screens' starfield."),
    }
    for name, (mesh, comment) in meshes.items():
        mesh.write("%s/%s.obj" % (folder, name), comment + "\nGenerated by tools/gamegen/generate.py.")
