"""The game's materials and world files.

The screens are small 3D sets framed by fixed cameras that look at the origin; the
words are placed and turned to face those cameras, so their placements are
computed here from the camera positions the screens use.
"""
import json
import math
import random

MATERIALS = {
    "white": {"base": "game_white.png", "glow": "game_glow_bright.png"},
    "game_burst": {"base": "game_burst.png", "glow": "game_glow_full.png"},
    "line_metal": {"base": "game_line_metal.png", "specular": "game_line_metal_specular.png"},
    "mothership": {"base": "game_mothership.png", "glow": "game_mothership_glow.png"},
    "sand": {"base": "game_sand.png"},
    "enemy": {"base": "game_enemy.png", "glow": "game_enemy_glow.png"},
    "metallic_galvanized": {"base": "game_galvanized.png", "specular": "game_galvanized_specular.png"},
    "game_ground": {"base": "game_ground.png", "glow": "game_ground_glow.png"},
    "game_outland": {"base": "game_outland.png"},
    "game_rail": {"base": "game_rail.png", "glow": "game_rail_glow.png"},
    "game_beacon": {"base": "game_beacon.png", "glow": "game_glow_full.png"},
    "game_pylon": {"base": "game_pylon.png"},
    "game_rock": {"base": "game_rock.png"},
    "game_text_gold": {"base": "game_text_gold.png", "glow": "game_text_glow.png"},
    "game_text_ice": {"base": "game_text_ice.png", "glow": "game_text_glow.png"},
    "game_text_red": {"base": "game_text_red.png", "glow": "game_text_glow.png"},
    "game_text_green": {"base": "game_text_green.png", "glow": "game_text_glow.png"},
    "game_sky": {"base": "game_sky.png", "glow": "game_glow_full.png"},
    "game_starfield": {"base": "game_starfield.png", "glow": "game_starfield_glow.png"},
}


def write_materials(folder):
    for name, slots in MATERIALS.items():
        content = {slot: "data/image/" + image for slot, image in slots.items()}
        with open("%s/%s.json" % (folder, name), "w") as out:
            json.dump(content, out, indent=2)
            out.write("\n")


def mesh(name):
    return "data/mesh/%s.obj" % name


def material(name):
    return "data/material/%s.json" % name


def r(v):
    return [round(float(c), 4) for c in v]


def obj(mesh_name, material_name, position, rotation=(0, 0, 0), scale=(1, 1, 1), animations=None):
    entry = {"mesh": mesh(mesh_name), "material": material(material_name), "position": r(position),
             "rotation": r(rotation), "scale": r(scale if not isinstance(scale, (int, float)) else (scale,) * 3)}
    if animations:
        entry["animations"] = animations
    return entry


def spin(x, y, z):
    return {"type": "rotation", "rotation": r((x, y, z))}


def sway(x, y, z):
    """Back and forth along the vector at one unit per second."""
    return {"type": "movement", "direction": r((x, y, z))}


def point_light(position, color, radius, intensity, animations=None, shadow=False):
    entry = {"position": r(position), "color": r(color), "radius": radius, "intensity": intensity,
             "casts_shadow": shadow}
    if animations:
        entry["animations"] = animations
    return entry


class ScreenCamera:
    """The screens' first-person camera: it is told to look at the origin, but keeps a
    pitch of -asin(n.y / sqrt 2) rather than the true elevation, so its real view
    direction is rebuilt here the same way."""

    def __init__(self, position):
        self.position = position
        length = math.sqrt(sum(c * c for c in position))
        n = [-c / length for c in position]
        pitch = -math.asin(n[1] / math.sqrt(2.0))
        h = math.hypot(n[0], n[2])
        fx, fz = n[0] / h, n[2] / h
        self.forward = (fx * math.cos(pitch), -math.sin(pitch), fz * math.cos(pitch))
        self.right = (-fz, 0.0, fx)
        f, rt = self.forward, self.right
        self.up = (rt[1] * f[2] - rt[2] * f[1], rt[2] * f[0] - rt[0] * f[2], rt[0] * f[1] - rt[1] * f[0])
        # A mesh facing +z turned by these Euler angles faces the camera squarely.
        self.facing = (math.asin(self.forward[1]), math.atan2(-self.forward[0], -self.forward[2]), 0.0)

    def at(self, depth, across, up):
        """The point `depth` ahead of the camera, moved across and up in its view plane."""
        return tuple(self.position[i] + self.forward[i] * depth + self.right[i] * across + self.up[i] * up
                     for i in range(3))

    def facing_with(self, extra_x=0.0, extra_y=0.0):
        return (self.facing[0] + extra_x, self.facing[1] + extra_y, 0.0)


LOAD_CAMERA = ScreenCamera((6.0, 0.0, -1.5))
SCREEN_CAMERA = ScreenCamera((-4.4, 5.0, 14.5))
TEXT_CELL_PIXELS = 6 * 1  # a glyph plus its spacing


def backdrop(camera, depth, size):
    return obj("game_backdrop", "game_starfield", camera.at(depth, 0, 0), camera.facing, (size, size, 1))


def load_world():
    cam = LOAD_CAMERA
    objects = [
        # 41 cells wide at 0.15 a cell: about two thirds of the view at this depth.
        obj("text_loading", "game_text_ice", cam.at(6.2, 0, 0.9), cam.facing, 0.15,
            [sway(*[c * 0.6 for c in cam.forward])]),
        obj("ring_animation", "metallic_galvanized", cam.at(6.2, 0, -1.6), cam.facing, 0.3, [spin(0, 0, 2.0)]),
        obj("ship_2", "line_metal", cam.at(6.2, 0, -1.6), cam.facing_with(0.0, 0.0), 0.22, [spin(0, 1.2, 0)]),
        backdrop(cam, 40, 32),
    ]
    lights = [
        point_light(cam.at(3.0, -2.5, 1.5), (0.6, 0.85, 1.0), 12, 1.4, [sway(*[c * 5 for c in cam.right])]),
        point_light(cam.at(4.0, 2.0, -2.5), (1.0, 0.7, 0.4), 10, 1.0),
    ]
    return world(objects, lights, [((-0.3, -0.5, 0.8), (0.7, 0.75, 0.9), 0.5)], 0.25)


def title_world():
    cam = SCREEN_CAMERA
    objects = [
        obj("text_title", "game_text_gold", cam.at(16, 0, 4.6), cam.facing, 0.25),
        obj("text_press_enter", "game_text_ice", cam.at(14, 0, -4.6), cam.facing, 0.11,
            [sway(*[c * 0.8 for c in cam.forward])]),
        obj("piramyde", "sand", cam.at(18, 0, -1.2), (0, 0.4, 0), 0.55, [spin(0, 0.25, 0)]),
        obj("ship_2", "line_metal", cam.at(12, 4.2, 0.2), (0.2, 2.2, 0.3), 0.45, [spin(0, 0.9, 0)]),
        obj("enemy", "enemy", cam.at(12, -4.4, 0.4), (0, -0.6, 0), 0.45, [spin(0, -0.7, 0.2)]),
        obj("ring_animation", "metallic_galvanized", cam.at(18, 0, -0.2), cam.facing, 0.9, [spin(0, 0, 0.6)]),
        backdrop(cam, 80, 70),
    ]
    lights = [
        point_light(cam.at(10, -5, 4), (1.0, 0.85, 0.6), 25, 0.9, [sway(*[c * 8 for c in cam.right])]),
        point_light(cam.at(10, 5, -3), (0.5, 0.7, 1.0), 22, 0.8),
    ]
    return world(objects, lights, [((-0.4, -0.7, -0.6), (1.0, 0.9, 0.75), 0.35)], 0.2)


def win_world():
    cam = SCREEN_CAMERA
    objects = [
        obj("text_you_win", "game_text_green", cam.at(16, 0, 3.8), cam.facing, 0.34,
            [sway(*[c * 0.9 for c in cam.up])]),
        obj("ship_2", "line_metal", cam.at(14, 0, -2.5), cam.facing_with(0.3, 0.0), 0.9, [spin(0, 0.8, 0)]),
        obj("ring_animation", "metallic_galvanized", cam.at(14, 0, -2.5), cam.facing, 1.0, [spin(0, 0, 1.2)]),
        obj("ring_animation", "metallic_galvanized", cam.at(14, 0, -2.5), cam.facing_with(0, 1.5708), 1.15,
            [spin(0, 0, -0.8)]),
        obj("piramyde", "sand", cam.at(24, 0, -6.0), (0, 0.2, 0), 0.9),
        backdrop(cam, 80, 70),
    ]
    lights = [
        point_light(cam.at(9, -4, 2), (1.0, 0.9, 0.5), 22, 1.0, [sway(*[c * 8 for c in cam.right])]),
        point_light(cam.at(9, 4, -4), (0.6, 1.0, 0.7), 20, 0.8),
    ]
    return world(objects, lights, [((-0.3, -0.8, -0.5), (1.0, 0.95, 0.8), 0.35)], 0.2)


def lose_world():
    cam = SCREEN_CAMERA
    objects = [
        obj("text_game_over", "game_text_red", cam.at(15, 0, 3.6), cam.facing, 0.3,
            [sway(*[c * 0.7 for c in cam.forward])]),
        obj("mothership", "mothership", cam.at(40, 0, -1.0), (0.1, 0, 0.04), 12, [spin(0, 0.12, 0)]),
        obj("piramyde", "sand", cam.at(18, 0, -5.0), (0, 0.5, 0), 0.55),
        obj("enemy", "enemy", cam.at(13, -4.5, -2.2), (0, 0.5, 0), 0.5, [spin(0, 0.6, 0)]),
        obj("enemy", "enemy", cam.at(13, 4.5, -2.0), (0, -0.5, 0), 0.5, [spin(0, -0.6, 0)]),
        backdrop(cam, 80, 70),
    ]
    lights = [
        point_light(cam.at(9, 0, -3), (1.0, 0.25, 0.15), 24, 1.3, [sway(*[c * 8 for c in cam.right])]),
        point_light(cam.at(20, 0, -6), (1.0, 0.6, 0.3), 20, 1.0),
    ]
    return world(objects, lights, [((0.2, -0.6, -0.8), (1.0, 0.5, 0.4), 0.5)], 0.2)


def game_world():
    """The arena: floor with glowing grid and edge wall, pylons along the edge,
    obelisks round the pyramid (which the game places itself), rocks, and the plain
    beyond."""
    objects = [
        obj("game_ground", "game_ground", (0, 0, 0)),
        obj("game_outland", "game_outland", (0, 0, 0)),
        obj("game_rail", "game_rail", (0, 0, 0)),
        obj("game_sky", "game_sky", (0, 0, 0), (0, 0, 0), 900.0),
    ]
    for x in (-100, -50, 0, 50, 100):
        for z in (-100, -50, 0, 50, 100):
            if abs(x) == 100 or abs(z) == 100:
                objects.append(obj("game_pylon", "game_pylon", (x, 0, z), (0, 0, 0), 1.0))
                objects.append(obj("game_beacon", "game_beacon", (x, 9.8, z), (0, 0, 0), 1.0))
    for k in range(4):
        angle = math.pi / 4 + k * math.pi / 2
        objects.append(obj("game_obelisk", "sand", (26 * math.cos(angle), 0, 26 * math.sin(angle)),
                           (0, angle, 0), 1.0))
    rng = random.Random(42)
    for n in range(28):
        while True:
            x, z = rng.uniform(-92, 92), rng.uniform(-92, 92)
            if math.hypot(x, z) > 34 and abs(x) > 8:
                break
        size = rng.uniform(1.2, 4.0)
        objects.append(obj("game_rock_%d" % (1 + n % 2), "game_rock", (x, size * 0.2, z),
                           (0, rng.uniform(0, 6.28), 0), (size, size * rng.uniform(0.6, 1.0), size)))
    for n in range(24):  # boulders scattered on the plain outside
        angle = rng.uniform(0, 2 * math.pi)
        dist = rng.uniform(130, 420)
        size = rng.uniform(4, 14)
        objects.append(obj("game_rock_%d" % (1 + n % 2), "game_rock",
                           (dist * math.cos(angle), size * 0.1 - 0.4, dist * math.sin(angle)),
                           (0, rng.uniform(0, 6.28), 0), (size, size * rng.uniform(0.5, 0.9), size)))
    lights = [
        point_light((0, 18, 0), (1.0, 0.8, 0.5), 40, 1.5),
    ]
    for x, z in ((-100, -100), (100, -100), (-100, 100), (100, 100)):
        lights.append(point_light((x, 12, z), (0.4, 0.9, 1.0), 30, 1.2))
    return world(objects, lights, [((-0.5, -0.8, 0.3), (1.0, 0.92, 0.8), 0.9)], 0.3, sun_shadow=True)


def world(objects, lights, suns, ambient, sun_shadow=False):
    return {
        "scene_objects": objects,
        "point_lights": lights,
        "directional_lights": [
            {"direction": r(d), "color": r(c), "intensity": i, "casts_shadow": sun_shadow} for d, c, i in suns
        ],
        "ambient_light": {"color": [1.0, 1.0, 1.0], "intensity": ambient},
    }


def write_worlds(folder):
    worlds = {"load_1": load_world(), "intro_1": title_world(), "game_1": game_world(), "win": win_world(),
              "lose": lose_world()}
    for name, content in worlds.items():
        with open("%s/%s.json" % (folder, name), "w") as out:
            json.dump(content, out, indent=1)
            out.write("\n")
