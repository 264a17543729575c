"""Small writers shared by the data generators: PNG images and Wavefront OBJ meshes.

Standard library only, so that every generator runs on a fresh machine with python3.
"""
import math
import os
import struct
import zlib


def write_png(path, width, height, channels, pixel):
    """Writes an 8-bit PNG. `pixel(x, y)` returns a tuple of `channels` ints 0..255;
    y = 0 is the top row of the image."""
    colour_type = {1: 0, 2: 4, 3: 2, 4: 6}[channels]
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type none
        for x in range(width):
            values = pixel(x, y)
            raw.extend(max(0, min(255, int(v))) for v in values[:channels])

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    _ensure_folder(path)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


class ObjMesh:
    """Collects aligned vertices (position, normal, uv) and triangles, then writes OBJ.

    Texture coordinates are given as the engine samples them, v = 0 at an image's first
    (top) row, and written as OBJ has them, v = 0 at the bottom row: the file holds
    1 - v, which the engine's reader turns back."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.triangles = []

    def vertex(self, position, normal, uv=(0.0, 0.0)):
        self.positions.append(tuple(position))
        self.normals.append(_normalised(normal))
        self.uvs.append(tuple(uv))
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        self.triangles.append((a, b, c))

    def quad(self, a, b, c, d):
        """Two triangles a-b-c and a-c-d (counter-clockwise seen from the front)."""
        self.triangle(a, b, c)
        self.triangle(a, c, d)

    def flat_triangle(self, p0, p1, p2, uvs=((0, 0), (1, 0), (0, 1))):
        """A triangle with its own three vertices and the face normal (hard edges)."""
        n = _cross(_sub(p1, p0), _sub(p2, p0))
        i = [self.vertex(p, n, uv) for p, uv in zip((p0, p1, p2), uvs)]
        self.triangle(*i)

    def write(self, path, comment=""):
        _ensure_folder(path)
        with open(path, "w") as out:
            if comment:
                for line in comment.splitlines():
                    out.write("# %s\n" % line)
            for p in self.positions:
                out.write("v %.6f %.6f %.6f\n" % p)
            for n in self.normals:
                out.write("vn %.6f %.6f %.6f\n" % n)
            for u, v in self.uvs:
                out.write("vt %.6f %.6f\n" % (u, 1.0 - v))
            for tri in self.triangles:
                out.write("f " + " ".join("%d/%d/%d" % (i + 1, i + 1, i + 1) for i in tri) + "\n")


def _ensure_folder(path):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _normalised(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    if length == 0.0:
        return (0.0, 1.0, 0.0)
    return (v[0] / length, v[1] / length, v[2] / length)
