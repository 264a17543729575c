"""The game's textures: hull plating, sand blocks, galvanised metal, the arena floor,
text colours and a starfield. Each is a small procedural pattern, generated the
same on every run (fixed seeds)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "datagen"))
from halvorn_data import write_png  # noqa: E402


class ValueNoise:
    """Smooth value noise on a wrapping lattice, so tiled textures have no seams."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a, b = v[y0 % p][x0 % p], v[y0 % p][(x0 + 1) % p]
        c, d = v[(y0 + 1) % p][x0 % p], v[(y0 + 1) % p][(x0 + 1) % p]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy

    def fractal(self, x, y, octaves=4):
        total, amplitude, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            f = 2 ** o
            total += amplitude * self.at(x * f, y * f)
            norm += amplitude
            amplitude *= 0.5
        return total / norm


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def grey(value):
    return (value,)


def line_distance(coordinate, spacing):
    """Distance in pixels from the nearest grid line of the given spacing."""
    r = coordinate % spacing
    return min(r, spacing - r)


def white(folder):
    write_png(folder + "/game_white.png", 4, 4, 3, lambda x, y: (255, 255, 255))
    write_png(folder + "/game_glow_full.png", 4, 4, 1, lambda x, y: (255,))
    write_png(folder + "/game_glow_bright.png", 4, 4, 1, lambda x, y: (150,))
    # The fireball of a destroyed enemy: hot orange, glowing in full.
    write_png(folder + "/game_burst.png", 4, 4, 3, lambda x, y: (255, 150, 50))


def line_metal(folder):
    """Blue-grey plating with dark panel lines and a few lit stripes."""
    size = 256
    noise = ValueNoise(1, 16)

    def base(x, y):
        n = noise.fractal(x / 32.0, y / 32.0)
        c = mix((92, 104, 124), (150, 160, 178), n)
        if line_distance(x, 64) < 1.5 or line_distance(y + (x // 64) * 21, 48) < 1.5:
            c = mix(c, (30, 34, 42), 0.85)
        if 120 <= y < 132:
            c = mix(c, (200, 90, 40), 0.8)  # squadron stripe
        return c

    def specular(x, y):
        return (150 if line_distance(x, 64) >= 1.5 else 30,)

    write_png(folder + "/game_line_metal.png", size, size, 3, base)
    write_png(folder + "/game_line_metal_specular.png", size, size, 1, specular)


def mothership(folder):
    """Dark hull with lit windows in rows; the windows go in the glow map."""
    size = 512
    noise = ValueNoise(2, 32)
    rng = random.Random(3)
    windows = set()
    for row in range(0, size, 12):
        for col in range(0, size, 8):
            if rng.random() < 0.3:
                windows.add((col // 8, row // 12))

    def lit(x, y):
        return (x // 8, y // 12) in windows and x % 8 < 3 and y % 12 < 3

    def base(x, y):
        n = noise.fractal(x / 24.0, y / 24.0)
        c = mix((44, 46, 56), (86, 88, 100), n)
        if line_distance(y, 48) < 1.0 or line_distance(x, 96) < 1.0:
            c = mix(c, (18, 18, 24), 0.8)
        if lit(x, y):
            c = (255, 214, 140)
        return c

    write_png(folder + "/game_mothership.png", size, size, 3, base)
    write_png(folder + "/game_mothership_glow.png", size, size, 1, lambda x, y: (255 if lit(x, y) else 0,))


def sand(folder):
    """Sandstone blocks in courses, for the pyramid and the obelisks."""
    size = 256
    noise = ValueNoise(4, 16)

    def base(x, y):
        n = noise.fractal(x / 20.0, y / 20.0)
        c = mix((176, 142, 92), (222, 192, 136), n)
        course = y // 16
        if line_distance(y, 16) < 1.0 or line_distance(x + (course % 2) * 20, 40) < 1.0:
            c = mix(c, (110, 84, 52), 0.7)
        return c

    write_png(folder + "/game_sand.png", size, size, 3, base)


def enemy(folder):
    """Crimson armour with black hexagon-ish plates and red running lights."""
    size = 256
    noise = ValueNoise(5, 16)

    def light(x, y):
        return (x % 64 - 32) ** 2 + (y % 64 - 32) ** 2 < 49

    def base(x, y):
        n = noise.fractal(x / 24.0, y / 24.0)
        c = mix((120, 24, 30), (170, 44, 44), n)
        if line_distance(x + (y // 32) * 16, 32) < 2 or line_distance(y, 32) < 2:
            c = mix(c, (24, 16, 18), 0.9)
        if light(x, y):
            c = (255, 70, 50)
        return c

    write_png(folder + "/game_enemy.png", size, size, 3, base)
    write_png(folder + "/game_enemy_glow.png", size, size, 1, lambda x, y: (255 if light(x, y) else 0,))


def galvanized(folder):
    """Galvanised steel: light grey with the mottled spangle of the zinc coat."""
    size = 256
    noise = ValueNoise(6, 8)
    fine = ValueNoise(7, 64)

    def base(x, y):
        n = noise.fractal(x / 32.0, y / 32.0, 3)
        spangle = int(n * 6) / 6.0
        f = fine.at(x / 4.0, y / 4.0)
        v = 150 + spangle * 60 + f * 20
        return (v, v + 4, v + 10)

    write_png(folder + "/game_galvanized.png", size, size, 3, base)
    write_png(folder + "/game_galvanized_specular.png", size, size, 1,
              lambda x, y: (120 + int(noise.fractal(x / 32.0, y / 32.0, 3) * 6) * 20,))


def ground(folder):
    """One tile of the arena floor (ten units): dusty ground with a grid line on its
    border. The texture is mirrored across tiles, so the border lines meet."""
    size = 128
    noise = ValueNoise(8, 8)

    def base(x, y):
        n = noise.fractal(x / 16.0, y / 16.0)
        c = mix((96, 82, 66), (134, 116, 90), n)
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if edge < 2:
            c = (70, 190, 200)
        elif edge < 4:
            c = mix(c, (70, 190, 200), 0.4)
        return c

    def glow(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        return (150 if edge < 2 else 0,)

    write_png(folder + "/game_ground.png", size, size, 3, base)
    write_png(folder + "/game_ground_glow.png", size, size, 1, glow)

    outland = ValueNoise(9, 16)
    write_png(folder + "/game_outland.png", size, size, 3,
              lambda x, y: mix((46, 38, 34), (84, 66, 52), outland.fractal(x / 16.0, y / 16.0)))


def rails(folder):
    write_png(folder + "/game_rail.png", 64, 64, 3,
              lambda x, y: (255, 150, 40) if (x + y) % 32 < 16 else (40, 40, 44))
    write_png(folder + "/game_rail_glow.png", 64, 64, 1, lambda x, y: (200 if (x + y) % 32 < 16 else 0,))
    write_png(folder + "/game_beacon.png", 4, 4, 3, lambda x, y: (120, 240, 255))
    noise = ValueNoise(10, 8)
    write_png(folder + "/game_pylon.png", 64, 64, 3,
              lambda x, y: mix((60, 64, 72), (100, 104, 112), noise.fractal(x / 8.0, y / 8.0)))
    rock = ValueNoise(11, 16)
    write_png(folder + "/game_rock.png", 128, 128, 3,
              lambda x, y: mix((70, 58, 50), (140, 118, 96), rock.fractal(x / 12.0, y / 12.0)))


def text(folder):
    """Vertical gradients across the words, top row of the word at the top."""
    gradients = {
        "gold": ((255, 230, 120), (230, 120, 20)),
        "ice": ((230, 250, 255), (60, 150, 230)),
        "red": ((255, 120, 90), (150, 10, 20)),
        "green": ((200, 255, 170), (30, 170, 80)),
    }
    for name, (top, bottom) in gradients.items():
        write_png(folder + "/game_text_%s.png" % name, 8, 64, 3, lambda x, y, a=top, b=bottom: mix(a, b, y / 63.0))
    # Faint: the screens keep their lens flare, which mirrors anything very bright.
    write_png(folder + "/game_text_glow.png", 4, 4, 1, lambda x, y: (30,))


def starfield(folder):
    size = 512
    rng = random.Random(12)
    stars = {}
    for _ in range(900):
        stars[(rng.randrange(size), rng.randrange(size))] = rng.uniform(0.3, 1.0)
    nebula = ValueNoise(13, 8)

    def base(x, y):
        n = nebula.fractal(x / 96.0, y / 96.0)
        c = mix((4, 6, 16), (40, 16, 60), max(0.0, n - 0.4) * 1.6)
        s = stars.get((x, y))
        if s:
            c = mix(c, (255, 250, 235), s)
        return c

    def glow(x, y):
        s = stars.get((x, y))
        return (int(255 * s) if s else 60,)

    write_png(folder + "/game_starfield.png", size, size, 3, base)
    write_png(folder + "/game_starfield_glow.png", size, size, 1, glow)


def sky(folder):
    """A dusty horizon under a deep violet zenith, The sky is
    drawn fully glowing, so its colours are kept below full brightness."""
    width, height = 8, 256

    def base(x, y):
        t = 1.0 - y / (height - 1.0)  # 0 at the horizon (bottom row), 1 at the top
        if t < 0.3:
            return mix((172, 130, 98), (122, 108, 120), t / 0.3)
        return mix((122, 108, 120), (56, 60, 90), min(1.0, (t - 0.3) / 0.5))

    write_png(folder + "/game_sky.png", width, height, 3, base)


def write_all(folder):
    for make in (sky, white, line_metal, mothership, sand, enemy, galvanized, ground, rails, text, starfield):
        make(folder)
