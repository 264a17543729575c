#!/usr/bin/env python3
"""Generates the fixed meshes of the deferred renderer.

data/mesh/screen_quad.obj: the full-screen quad every screen-space pass draws. Its
positions are already in normalised device coordinates (z = 0), wound counter-clockwise
as seen by the viewer, and its texture coordinates run from (0, 0) at the bottom left to
(1, 1) at the top right, which is how render targets are addressed.

data/mesh/sphere.obj: the light volume of a point light, scaled by the light's radius
at draw time. Its faces are flat, so a polyhedron whose vertices lie on the unit sphere
would cut into it between the vertices; the vertices are pushed out so that every face
lies outside the unit sphere and the volume covers every pixel the light reaches.

Run from the repository root: python3 tools/meshgen/meshgen.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import ObjMesh  # noqa: E402

SPHERE_RINGS = 12
SPHERE_SEGMENTS = 24


def screen_quad():
    mesh = ObjMesh()
    a = mesh.vertex((-1.0, -1.0, 0.0), (0, 0, 1), (0.0, 0.0))
    b = mesh.vertex((1.0, -1.0, 0.0), (0, 0, 1), (1.0, 0.0))
    c = mesh.vertex((1.0, 1.0, 0.0), (0, 0, 1), (1.0, 1.0))
    d = mesh.vertex((-1.0, 1.0, 0.0), (0, 0, 1), (0.0, 1.0))
    mesh.quad(a, b, c, d)
    return mesh


def enclosing_radius(rings, segments):
    # A face of the latitude/longitude grid spans pi/rings by 2pi/segments; the sphere
    # pokes out farthest at the face centre. Scaling the vertices by 1/(cos(a) cos(b))
    # with a, b the half angles of the face keeps every face outside the unit sphere.
    half_lat = math.pi / rings / 2.0
    half_lon = math.pi / segments
    return 1.0 / (math.cos(half_lat) * math.cos(half_lon))


def sphere(rings, segments):
    mesh = ObjMesh()
    scale = enclosing_radius(rings, segments)
    grid = []
    for ring in range(rings + 1):
        theta = math.pi * ring / rings  # 0 at the north pole
        row = []
        for segment in range(segments + 1):
            phi = 2.0 * math.pi * segment / segments
            n = (math.sin(theta) * math.cos(phi), math.cos(theta), -math.sin(theta) * math.sin(phi))
            p = tuple(scale * c for c in n)
            row.append(mesh.vertex(p, n, (segment / segments, ring / rings)))
        grid.append(row)
    for ring in range(rings):
        for segment in range(segments):
            a = grid[ring][segment]
            b = grid[ring + 1][segment]
            c = grid[ring + 1][segment + 1]
            d = grid[ring][segment + 1]
            # Counter-clockwise seen from outside; the degenerate triangle at each pole
            # is left out.
            if ring != 0:
                mesh.triangle(a, b, d)
            if ring != rings - 1:
                mesh.triangle(b, c, d)
    return mesh


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    screen_quad().write(os.path.join(root, "data", "mesh", "screen_quad.obj"),
                        "Full-screen quad in normalised device coordinates (tools/meshgen/meshgen.py)")
    sphere(SPHERE_RINGS, SPHERE_SEGMENTS).write(
        os.path.join(root, "data", "mesh", "sphere.obj"),
        "Point-light volume enclosing the unit sphere (tools/meshgen/meshgen.py)")


if __name__ == "__main__":
    main()
