#!/usr/bin/env python3
"""Writes the hostile PNG fixtures of the resource reader tests.

Run from the repository root: python3 tests/resource/data/make_fixtures.py
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour_type, idat):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def main():
    # A 16 x 16 RGBA header whose image data inflates to 64 MiB of zeros.
    (HERE / "inflate_bomb.png").write_bytes(png(16, 16, 6, zlib.compress(bytes(64 << 20), 9)))
    # A header that asks for 100000 x 100000 RGBA pixels (37 GiB) with almost no data.
    (HERE / "huge_header.png").write_bytes(png(100000, 100000, 6, zlib.compress(bytes(1 << 20), 9)))
    # A 4 x 2 RGB image whose data stops half way.
    full = b"".join(b"\x00" + bytes(range(y * 12, y * 12 + 12)) for y in range(2))
    (HERE / "truncated.png").write_bytes(png(4, 2, 2, zlib.compress(full)[:-8]))


if __name__ == "__main__":
    main()
