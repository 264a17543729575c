"""Flat-shaded building blocks for the game's meshes: lathes, lofts, boxes, wedges.

Every shape is added to an ObjMesh with hard edges (each face has its own vertices
and the face normal), which reads well on small low-poly craft.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import ObjMesh  # noqa: E402


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def face(mesh, points, uvs=None):
    """A convex polygon, counter-clockwise seen from the front, as a triangle fan."""
    if uvs is None:
        uvs = [(p[0] * 0.25 + 0.5, p[2] * 0.25 + 0.5) for p in points]
    for i in range(1, len(points) - 1):
        mesh.flat_triangle(points[0], points[i], points[i + 1], (uvs[0], uvs[i], uvs[i + 1]))


def quad(mesh, a, b, c, d, uv=((0, 0), (1, 0), (1, 1), (0, 1))):
    face(mesh, [a, b, c, d], list(uv))


def lathe(mesh, profile, segments, offset=(0.0, 0.0, 0.0), phase=0.0, axis="y", uv_repeat=(1.0, 1.0)):
    """Revolves a profile of (radius, height) pairs, listed from top to bottom, about
    an axis. axis "y" stands the shape up; axis "z" lays it along the flight direction
    with the first profile point at the front (+z)."""

    def point(radius, height, k):
        angle = phase + 2.0 * math.pi * k / segments
        c, s = math.cos(angle) * radius, math.sin(angle) * radius
        if axis == "y":
            p = (c, height, s)
        else:
            p = (c, s, height)
        return add(p, offset)

    count = len(profile)
    for j in range(count - 1):
        r0, h0 = profile[j]
        r1, h1 = profile[j + 1]
        for k in range(segments):
            u0, u1 = uv_repeat[0] * k / segments, uv_repeat[0] * (k + 1) / segments
            v0, v1 = uv_repeat[1] * j / (count - 1), uv_repeat[1] * (j + 1) / (count - 1)
            a, b = point(r0, h0, k), point(r0, h0, k + 1)
            c, d = point(r1, h1, k + 1), point(r1, h1, k)
            # Wound so that the outside faces outwards for a profile running top to bottom
            # (or front to back along z).
            if axis == "y":
                pts = [a, b, c, d]
                uvs = [(u0, v0), (u1, v0), (u1, v1), (u0, v1)]
            else:
                pts = [a, d, c, b]
                uvs = [(u0, v0), (u0, v1), (u1, v1), (u1, v0)]
            if r0 == 0.0:
                # Apex: one triangle.
                tri = [a, c, d] if axis == "y" else [a, d, c]
                mesh.flat_triangle(*tri, uvs=((u0, v0), (u1, v1), (u0, v1)))
            elif r1 == 0.0:
                tri = [a, b, c] if axis == "y" else [a, c, b]
                mesh.flat_triangle(*tri, uvs=((u0, v0), (u1, v0), (u1, v1)))
            else:
                face(mesh, pts, uvs)


def box(mesh, centre, half, uv_scale=0.25):
    """An axis-aligned box."""
    cx, cy, cz = centre
    hx, hy, hz = half
    corners = {}
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                corners[(sx, sy, sz)] = (cx + sx * hx, cy + sy * hy, cz + sz * hz)
    c = corners
    faces = [
        [c[(1, -1, -1)], c[(1, 1, -1)], c[(1, 1, 1)], c[(1, -1, 1)]],  # +x
        [c[(-1, -1, 1)], c[(-1, 1, 1)], c[(-1, 1, -1)], c[(-1, -1, -1)]],  # -x
        [c[(-1, 1, -1)], c[(-1, 1, 1)], c[(1, 1, 1)], c[(1, 1, -1)]],  # +y
        [c[(-1, -1, 1)], c[(-1, -1, -1)], c[(1, -1, -1)], c[(1, -1, 1)]],  # -y
        [c[(-1, -1, 1)], c[(1, -1, 1)], c[(1, 1, 1)], c[(-1, 1, 1)]],  # +z
        [c[(1, -1, -1)], c[(-1, -1, -1)], c[(-1, 1, -1)], c[(1, 1, -1)]],  # -z
    ]
    for f in faces:
        uvs = [(0.5 + (p[0] + p[2]) * uv_scale, 0.5 + p[1] * uv_scale) for p in f]
        face(mesh, f, uvs)


def prism(mesh, outline, bottom, top, uv_scale=0.25):
    """Extrudes a convex outline of (x, z) points, counter-clockwise seen from above,
    between two heights."""
    n = len(outline)
    top_pts = [(x, top, z) for x, z in outline]
    bottom_pts = [(x, bottom, z) for x, z in outline]
    face(mesh, list(reversed(top_pts)), [(0.5 + x * uv_scale, 0.5 + z * uv_scale) for x, _, z in reversed(top_pts)])
    face(mesh, bottom_pts, [(0.5 + x * uv_scale, 0.5 + z * uv_scale) for x, _, z in bottom_pts])
    for i in range(n):
        a, b = bottom_pts[i], bottom_pts[(i + 1) % n]
        c, d = top_pts[(i + 1) % n], top_pts[i]
        quad(mesh, a, d, c, b, ((i / n, 0), (i / n, 1), ((i + 1) / n, 1), ((i + 1) / n, 0)))


def slab(mesh, outline, thickness, transform):
    """A thin plate: a convex outline of (u, v) points extruded by thickness, then each
    point mapped through transform(u, v, w) to 3D (w runs across the thickness)."""
    n = len(outline)
    front = [transform(u, v, thickness / 2) for u, v in outline]
    back = [transform(u, v, -thickness / 2) for u, v in outline]
    uvs = [(0.5 + u * 0.3, 0.5 + v * 0.3) for u, v in outline]
    face(mesh, front, uvs)
    face(mesh, list(reversed(back)), list(reversed(uvs)))
    for i in range(n):
        j = (i + 1) % n
        quad(mesh, front[j], front[i], back[i], back[j])


def new_mesh():
    return ObjMesh()


def orient_outwards(mesh, first_triangle):
    """Turns the triangles added since first_triangle inside out if they enclose a
    negative volume, so that a closed part always faces outwards whatever the winding
    of the recipe that built it."""
    tris = mesh.triangles[first_triangle:]
    if not tris:
        return
    pts = mesh.positions
    centre = [0.0, 0.0, 0.0]
    for t in tris:
        for i in t:
            for k in range(3):
                centre[k] += pts[i][k] / (3 * len(tris))
    volume = 0.0
    for a, b, c in tris:
        p0 = [pts[a][k] - centre[k] for k in range(3)]
        p1 = [pts[b][k] - centre[k] for k in range(3)]
        p2 = [pts[c][k] - centre[k] for k in range(3)]
        volume += (p0[0] * (p1[1] * p2[2] - p1[2] * p2[1]) - p0[1] * (p1[0] * p2[2] - p1[2] * p2[0]) +
                   p0[2] * (p1[0] * p2[1] - p1[1] * p2[0]))
    if volume >= 0.0:
        return
    for n in range(len(tris)):
        _flip(mesh, first_triangle + n)


class part:
    """with part(mesh): ...  builds one closed piece and makes it face outwards."""

    def __init__(self, mesh, star_shaped=True):
        self.mesh = mesh
        self.star_shaped = star_shaped

    def __enter__(self):
        self.first = len(self.mesh.triangles)
        return self.mesh

    def __exit__(self, *exc):
        if self.star_shaped:
            face_away_from_centre(self.mesh, self.first)
        else:
            orient_outwards(self.mesh, self.first)
        return False


def _flip(mesh, n):
    a, b, c = mesh.triangles[n]
    mesh.triangles[n] = (a, c, b)
    for i in (a, b, c):
        x, y, z = mesh.normals[i]
        mesh.normals[i] = (-x, -y, -z)


def face_away_from_centre(mesh, first_triangle):
    """For a part that every face sees its centre from behind (convex and most
    lofts): flips each triangle that faces the centre."""
    tris = mesh.triangles[first_triangle:]
    if not tris:
        return
    pts = mesh.positions
    centre = [sum(pts[i][k] for t in tris for i in t) / (3 * len(tris)) for k in range(3)]
    for n, t in enumerate(tris):
        mid = [sum(pts[i][k] for i in t) / 3 - centre[k] for k in range(3)]
        normal = mesh.normals[t[0]]
        if sum(mid[k] * normal[k] for k in range(3)) < 0.0:
            _flip(mesh, first_triangle + n)
