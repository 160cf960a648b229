"""The nine photographs of the expedition, one function each, by picture number.

One world: ochre dust over dark basalt, a pale green-tinted sky by day, one
sun, the walker and the probe from machines.py. The report shows them in the
order 5, 3, 6, 0, 1, 4, 8, 7, 2 (landing first, departure last).
"""
import math
import random

import bpy
from mathutils import Vector

import common
import machines

DUST_LIGHT = (0.46, 0.29, 0.16)
DUST_DARK = (0.24, 0.14, 0.08)
DAY_TINT = (0.82, 1.0, 0.92)


def ground():
    return common.ground_material("Dust", DUST_LIGHT, DUST_DARK)


def plain_height(x, y):
    """Rolling dust plain, with the mountains rising beyond 250 m."""
    z = 0.6 * common.fbm(x, y, 0.02, 5) + 0.08 * common.fbm(x, y, 0.35, 4, seed=3.0)
    far = common.smoothstep(300.0, 520.0, y)
    if far > 0.0:
        z += far * (10.0 + 16.0 * min(common.ridged(x, y, 0.004, 7, seed=11.0), 2.0))
    return z


def mountains_behind(height, start, rise):
    def h(x, y):
        z = height(x, y)
        far = common.smoothstep(start, start + 200.0, y)
        if far > 0.0:
            z += far * rise * (0.4 + 0.3 * min(common.ridged(x, y, 0.005, 7, seed=5.0), 2.0))
        return z
    return h


# ------------------------------------------------------------------ 5

def landing_site(scene):
    """Dawn: the lander on the plain, long shadows, the ridge far off."""
    height = plain_height
    common.sky(scene, elevation=6.0, azimuth=-70.0, sky_strength=0.2, sun_strength=9.0,
               sun_colour=(1.0, 0.62, 0.35), tint=(1.0, 0.86, 0.82), dust=4.0)
    common.terrain_fan("Ground", height, ground(), (1.0, -2.5), half_angle=40)
    rocks = common.rock_material("Basalt")
    common.scatter_rocks(260, ((-25, 25), (2, 70)), rocks, height, seed=5,
                         size_range=(0.06, 0.9))
    lander = machines.build_lander(location=(-4.5, 24.0, 0.0), heading=25.0)
    common.settle(lander, height, 0.08)
    common.haze(scene, (0, 300, 30), (1200, 800, 160), 0.0015, (0.95, 0.72, 0.6))
    common.camera(scene, (1.0, -2.0, 1.45), (-1.5, 60.0, 1.2), lens=45, fstop=8.0,
                  focus=26.0, shift_y=-0.1)
    scene.view_settings.exposure = 0.2


# ------------------------------------------------------------------ 3

def camp(scene):
    """Midday panorama of the camp: domes, lander, mast, crates, rover."""
    height = plain_height
    common.sky(scene, elevation=38.0, azimuth=150.0, sky_strength=0.24, sun_strength=5.5,
               tint=DAY_TINT)
    common.terrain_fan("Ground", height, ground(), (-1.0, -4.5), half_angle=45)
    rocks = common.rock_material("Basalt")

    def clear(x, y):
        return math.hypot(x - 1.0, y - 20.0) > 12.0

    common.scatter_rocks(420, ((-30, 30), (0, 70)), rocks, height, seed=3,
                         size_range=(0.05, 0.7), keep=clear)
    # The solar array on the right, in the foreground.
    cells = common.plain("Cells", (0.01, 0.012, 0.02), roughness=0.35, metallic=0.3)
    frame = common.painted_metal("Frame", (0.5, 0.5, 0.48), metallic=0.7, wear=0.6)
    for k in range(4):
        x, y = 5.5 + k * 2.3, 7.0 + k * 0.9
        panel = bpy.data.objects.new("Panel", None)
        scene.collection.objects.link(panel)
        panel.location = (x, y, height(x, y) - 0.1)
        panel.rotation_euler = (0, 0, math.radians(-25))
        machines.strut(panel, (0, 0, 0), (0, 0, 1.0), 0.05, frame, vertices=8)
        machines.box(panel, (0, 0, 1.05), (2.0, 1.2, 0.05), cells, rotation=(0.6, 0, 0),
                     bevel=0.01)
    for (x, y, heading, radius, lit) in ((-5.0, 18.0, -20.0, 2.4, 0.0),
                                         (1.5, 22.0, 10.0, 2.8, 0.0),
                                         (7.0, 19.0, 35.0, 2.2, 0.0)):
        dome = machines.build_dome(location=(x, y, 0), heading=heading + 180.0,
                                   radius=radius, lit=lit)
        dome.location.z = height(x, y) - 0.15
    lander = machines.build_lander(location=(-14.0, 34.0, 0), heading=60.0)
    common.settle(lander, height, 0.08)
    # Antenna mast with a dish.
    metal = common.painted_metal("Mast", (0.5, 0.5, 0.48), metallic=0.7, wear=0.6)
    mast = bpy.data.objects.new("Mast", None)
    scene.collection.objects.link(mast)
    mast.location = (11.5, 25.0, height(11.5, 25.0) - 0.1)
    machines.strut(mast, (0, 0, 0), (0, 0, 7.0), 0.06, metal)
    for k in range(3):
        a = k * 2.1
        machines.strut(mast, (0, 0, 5.0), (math.cos(a) * 3.5, math.sin(a) * 3.5, 0.0), 0.012,
                       metal, vertices=6)
    bpy.ops.mesh.primitive_uv_sphere_add(radius=1.0, location=(0, 0.3, 6.2), segments=32,
                                         ring_count=16)
    dish = bpy.context.active_object
    dish.scale = (0.9, 0.25, 0.9)
    dish.rotation_euler = (0.5, 0, 0.4)
    machines._finish(dish, mast, metal)
    # Supply crates and a rover.
    crate = common.painted_metal("Crate", (0.42, 0.36, 0.22), wear=0.55, metallic=0.2)
    rng = random.Random(8)
    for (x, y) in ((3.8, 14.0), (4.9, 14.6), (4.3, 13.2), (-2.0, 13.5), (-1.2, 12.8)):
        size = rng.uniform(0.6, 1.0)
        root = bpy.data.objects.new("Crate", None)
        scene.collection.objects.link(root)
        root.location = (x, y, height(x, y) + size * 0.5 - 0.04)
        root.rotation_euler = (0, 0, rng.uniform(0, 3))
        machines.box(root, (0, 0, 0), (size * 1.3, size, size), crate, bevel=0.03)
    rover = bpy.data.objects.new("Rover", None)
    scene.collection.objects.link(rover)
    rover.location = (-8.5, 11.0, height(-8.5, 11.0))
    rover.rotation_euler = (0, 0, 0.7)
    body = common.painted_metal("Rover", (0.55, 0.53, 0.48), wear=0.55, metallic=0.2)
    tyre = common.plain("Tyre", (0.03, 0.03, 0.03), roughness=0.9)
    machines.box(rover, (0, 0, 1.0), (1.8, 3.2, 0.7), body, bevel=0.08)
    machines.box(rover, (0, 0.4, 1.55), (1.5, 1.4, 0.5), body, bevel=0.08)
    for wx in (-1.0, 1.0):
        for wy in (-1.1, 0.0, 1.1):
            machines.strut(rover, (wx * 0.9, wy, 0.45), (wx * 1.25, wy, 0.45), 0.45, tyre)
    common.haze(scene, (0, 300, 30), (1200, 800, 160), 0.0011, (0.8, 0.75, 0.62))
    common.camera(scene, (-1.0, -4.0, 2.2), (0.0, 40.0, 1.0), lens=26, fstop=11.0, focus=22.0,
                  shift_y=-0.06)
    scene.view_settings.exposure = -0.5


# ------------------------------------------------------------------ 6

def crest_x(y):
    return 5.0 * math.sin(y * 0.025) - 0.04 * y


def crest_height(y):
    return 16.0 + 9.0 * math.exp(-((y - 95.0) / 35.0) ** 2)


CRATERS = ((-1.0, 9.0, 1.3), (2.2, 15.0, 1.0), (-1.5, 24.0, 1.6), (1.5, 5.0, 0.6))


def ridge_height(x, y):
    """A basalt ridge running away from the camera, falling to the plain on
    both sides; blast craters from the night's fight on its back."""
    across = x - crest_x(y)
    z = plain_height(x, y) * 0.6
    z += crest_height(y) * math.exp(-(across / 28.0) ** 2) * (1.0 + 0.2 * common.fbm(x, y, 0.03))
    z += 3.5 * math.exp(-(across / 9.0) ** 2) * min(common.ridged(x, y, 0.06, 5, seed=2.0), 2.0)
    for cx, cy, r in CRATERS:
        d = math.hypot(x - crest_x(cy) - cx, y - cy) / r
        if d < 2.0:
            z += -0.35 * r * max(0.0, 1.0 - d * d) + 0.12 * r * math.exp(-((d - 1.1) ** 2) * 8)
    return z


def crest_heading(y):
    """Compass bearing of the spine at y, in degrees from +Y towards +X."""
    return math.degrees(math.atan(0.125 * math.cos(y * 0.025) - 0.04))


def ridge(scene):
    """The ridge by day, where the night fight was: the rock spine running
    away, blast craters on its back, the plain below."""
    height = ridge_height
    common.sky(scene, elevation=28.0, azimuth=-125.0, sky_strength=0.24, sun_strength=5.5,
               tint=DAY_TINT)
    # Standing off the spine on its sunlit flank, looking along it: the crest
    # leaves the frame low on the left and the plain opens on the right.
    eye = Vector((crest_x(-4.0) + 5.0, -4.0, 0.0))
    eye.z = height(eye.x, eye.y) + 5.5
    ahead = Vector((crest_x(60.0) + 12.0, 60.0, crest_height(60.0) - 5.0))
    dust = common.ground_material("Dust", DUST_LIGHT, DUST_DARK, bare=(0.9, 1.03))
    common.terrain_fan("Ground", height, dust, (eye.x, eye.y - 0.5),
                       heading=math.degrees(math.atan2(eye.x - ahead.x, ahead.y - eye.y)),
                       half_angle=42)
    rocks = common.rock_material("Basalt", dusty=1.0)
    spine = random.Random(4)
    # The spine: rows of jointed blocks along the crest, all tipped the same way.
    y = 1.0
    while y < 170.0:
        step = spine.uniform(0.8, 2.2) * (1.0 + y / 60.0)
        y += step
        if min(math.hypot(crest_x(y) - crest_x(cy) - cx, y - cy) for cx, cy, r in CRATERS) < 2.2:
            continue
        for k in range(spine.choice((1, 2, 2, 3))):
            across = spine.gauss(0.0, 1.2 + y * 0.02)
            size = spine.uniform(1.0, 2.8) * (1.0 + y / 90.0) * math.exp(-(across / 6.0) ** 2)
            if size < 0.25:
                continue
            common.slab((crest_x(y) + across, y + spine.uniform(-0.5, 0.5)), size,
                        crest_heading(y), 28.0, rocks, height, spine, sink=0.15)
    # Blocks broken off the spine, lying down its flanks.
    for k in range(70):
        y = spine.uniform(2.0, 90.0)
        across = spine.choice((-1, 1)) * spine.uniform(2.5, 14.0)
        common.slab((crest_x(y) + across, y), spine.uniform(0.2, 0.9), spine.uniform(0, 360),
                    spine.uniform(-30, 30), rocks, height, spine, sink=0.3)
    common.scatter_rocks(220, ((-25, 25), (1, 50)), rocks, height, seed=6,
                         size_range=(0.05, 0.4))
    scorched = common.rock_material("Scorched", base=(0.02, 0.018, 0.016),
                                    light=(0.06, 0.05, 0.045), dust=(0.2, 0.13, 0.08))
    for cx, cy, r in CRATERS:
        rng = random.Random(int(cx * 10 + cy))
        for k in range(14):
            a = rng.uniform(0, 6.28)
            d = r * rng.uniform(0.9, 2.2)
            common.rock((crest_x(cy) + cx + math.cos(a) * d, cy + math.sin(a) * d),
                        rng.uniform(0.05, 0.25), scorched, height, rng)
    common.haze(scene, (0, 300, 30), (1200, 800, 200), 0.0012, (0.8, 0.74, 0.62))
    common.camera(scene, eye, ahead, lens=32, fstop=11.0, focus=14.0, shift_y=0.0)
    scene.view_settings.exposure = -0.4


# ------------------------------------------------------------------ 0

def wreck_height(x, y):
    return mountains_behind(lambda a, b: plain_height(a, b) * 0.7, 60.0, 18.0)(x, y)


def wrecked_walker(scene):
    """The walker lies on its side among the rocks, its right leg torn off."""
    height = wreck_height
    common.sky(scene, elevation=24.0, azimuth=70.0, sky_strength=0.22, sun_strength=6.0,
               tint=DAY_TINT)
    common.terrain_fan("Ground", height, ground(), (-2.6, 0.9), heading=-25.0,
                       half_angle=40)
    rocks = common.rock_material("Basalt")

    def clear(x, y):
        return math.hypot(x - 0.3, y - 7.5) > 2.6 and math.hypot(x + 1.4, y - 6.0) > 1.0

    common.scatter_rocks(320, ((-18, 18), (1.5, 45)), rocks, height, seed=9,
                         size_range=(0.05, 1.1), keep=clear)
    # Fallen towards its lost leg, body in the dust, seen from the side as in
    # the opening's sprites: head and guns to the right, the empty socket
    # towards us, the other leg still on it behind.
    walker, leg = machines.build_walker(wrecked=True, scorch=0.35, stride=0.7)
    walker.rotation_euler = (math.radians(-8.0), math.radians(-18.0), math.radians(-100.0))
    # Turned about its body, not its feet: the body lies where the clearing is.
    body = walker.rotation_euler.to_matrix() @ Vector((0.0, 0.0, 1.75))
    walker.location = (0.3 - body.x, 7.5 - body.y, 0.0)
    common.settle(walker, height, 0.15)
    walker.location.z -= 1.35
    leg.location = (-1.5, 5.6, 0)
    leg.rotation_euler = (math.radians(100.0), math.radians(15.0), math.radians(60.0))
    common.settle(leg, height, 0.06)
    common.point_light((0.35, 7.3, height(0.3, 7.5) + 0.4), 12.0, (1.0, 0.45, 0.15), 0.3)
    common.haze(scene, (0, 300, 30), (1200, 800, 160), 0.0012, (0.8, 0.74, 0.62))
    common.camera(scene, (-2.4, 1.2, 1.55), (-0.1, 7.5, 0.55), lens=45, fstop=5.6, shift_y=0.08)
    scene.view_settings.exposure = -0.3


# ------------------------------------------------------------------ 1

def probe_height(x, y):
    """Dust with the furrow the falling probe ploughed, ending under it."""
    z = plain_height(x, y) * 0.5 + 0.02 * common.fbm(x, y, 3.0, 3)
    along = y - 5.0
    if along > 0.0:
        width = 0.55 + 0.02 * along
        dx = (x - 0.0 - 0.04 * along) / width
        depth = 0.22 * math.exp(-dx * dx * 2.0) * common.smoothstep(0.0, 1.0, along)
        rim = 0.08 * math.exp(-((abs(dx) - 1.1) ** 2) * 6.0)
        z += -depth + rim * common.smoothstep(0.0, 1.5, along)
    # The mound of dust pushed up in front of it.
    d = math.hypot(x / 0.9, (y - 4.4) / 0.6)
    z += 0.2 * math.exp(-d * d)
    return z


def probe(scene):
    """The downed probe, half buried at the end of its furrow."""
    height = mountains_behind(probe_height, 80.0, 20.0)
    common.sky(scene, elevation=16.0, azimuth=-100.0, sky_strength=0.35, sun_strength=4.0,
               sun_colour=(1.0, 0.82, 0.62), tint=DAY_TINT)
    common.terrain_fan("Ground", height, ground(), (-0.9, 0.8), heading=-13.0, half_angle=32,
                       near=0.2,
                       rings=460)
    rocks = common.rock_material("Basalt")

    def clear(x, y):
        return abs(x) > 1.2 or y < 3.6

    common.scatter_rocks(160, ((-10, 10), (1.0, 30)), rocks, height, seed=12,
                         size_range=(0.03, 0.5), keep=clear)
    machine = machines.build_probe(location=(0.0, 5.0, 0.0), heading=200.0, lit=False,
                                   scorch=0.45)
    machine.rotation_euler = (math.radians(18.0), math.radians(-22.0), math.radians(200.0))
    machine.location.z = height(0.0, 5.0) - 0.3
    common.point_light((0.05, 4.45, 0.55), 1.5, (1.0, 0.35, 0.05), 0.05)
    common.haze(scene, (0, 300, 30), (1200, 800, 160), 0.0012, (0.8, 0.74, 0.62))
    common.camera(scene, (-0.9, 1.2, 0.75), (0.0, 5.0, 0.35), lens=55, fstop=2.8,
                  shift_y=0.08)
    scene.view_settings.exposure = -0.3


# ------------------------------------------------------------------ 4

def _trail():
    """Footprints of the walker: alternate left and right along a curve."""
    prints = []
    y = 1.5
    k = 0
    while y < 36.0:
        x = 1.5 * math.sin(y * 0.06) - 0.02 * y * y * 0.05
        tangent = math.atan2(0.09 * math.cos(y * 0.06), 1.0)
        side = -0.5 if k % 2 else 0.5
        prints.append((x + side * math.cos(tangent), y, tangent))
        y += 1.5
        k += 1
    return prints


TRAIL = _trail()


def tracks_height(x, y):
    z = 0.8 * common.fbm(x, y, 0.025, 4)
    # Wind ripples across the dunes.
    z += 0.025 * math.sin((x * 0.3 + y) * 6.0 + 3.0 * common.fbm(x, y, 0.3, 2))
    for px, py, a in TRAIL:
        if abs(y - py) > 0.8 or abs(x - px) > 0.8:
            continue
        lx = (x - px) * math.cos(a) - (y - py) * math.sin(a)
        ly = (x - px) * math.sin(a) + (y - py) * math.cos(a)
        heel = math.exp(-((lx / 0.18) ** 2 + ((ly + 0.08) / 0.17) ** 2))
        toes = 0.0
        for spread in (-0.35, 0.0, 0.35):
            tx, ty = math.sin(spread) * 0.28, 0.12 + math.cos(spread) * 0.18
            ux = (lx - tx) * math.cos(spread) - (ly - ty) * math.sin(spread)
            uy = (lx - tx) * math.sin(spread) + (ly - ty) * math.cos(spread)
            toes = max(toes, math.exp(-((ux / 0.06) ** 2 + (uy / 0.17) ** 2)))
        dent = max(heel, toes)
        z += -0.13 * dent + 0.035 * math.exp(-((math.hypot(lx, ly - 0.05) - 0.36) / 0.07) ** 2)
    return mountains_behind(lambda a, b: 0.0, 110.0, 40.0)(x, y) + z


def tracks(scene):
    """Walker footprints leading away over the dunes towards the hills, and the
    second walker standing at their end, watching."""
    height = tracks_height
    common.sky(scene, elevation=7.0, azimuth=95.0, sky_strength=0.2, sun_strength=9.0,
               sun_colour=(1.0, 0.78, 0.55), tint=(0.95, 0.98, 0.9))
    sand = common.ground_material("Sand", (0.52, 0.33, 0.18), (0.36, 0.21, 0.11),
                                  pebble=(0.3, 0.2, 0.12), bump=0.15)
    common.terrain_fan("Ground", height, sand, (0.6, -1.8), half_angle=30, near=0.3,
                       rings=520, spokes=420)
    rocks = common.rock_material("Basalt")
    common.scatter_rocks(60, ((-30, 30), (10, 80)), rocks, height, seed=14,
                         size_range=(0.08, 1.2),
                         keep=lambda x, y: all(abs(y - py) > 1.0 or abs(x - px) > 1.5
                                               for px, py, a in TRAIL))
    far_x, far_y, far_a = TRAIL[-1]
    walker = machines.build_walker(location=(far_x + 0.5, far_y + 3.0, 0.0),
                                   heading=-math.degrees(far_a) + 20.0, stride=0.5)
    common.settle(walker, height, 0.05)
    common.haze(scene, (0, 300, 30), (1200, 800, 160), 0.002, (0.9, 0.78, 0.62))
    common.camera(scene, (0.6, -1.5, 2.4), (0.6, 20.0, -0.6), lens=45, fstop=11.0, focus=12.0,
                  shift_y=0.1)
    scene.view_settings.exposure = 0.0


# ------------------------------------------------------------------ 8

def _planet(scene, direction, distance, radius, tilt):
    """The ringed giant: a banded sphere lit by the sun, and its ring."""
    centre = Vector(direction).normalized() * distance
    bands = bpy.data.materials.new("Giant")
    bands.use_nodes = True
    nodes, links = bands.node_tree.nodes, bands.node_tree.links
    bsdf = nodes["Principled BSDF"]
    coordinates = nodes.new("ShaderNodeTexCoord")
    wave = nodes.new("ShaderNodeTexWave")
    wave.wave_type = "BANDS"
    wave.bands_direction = "Z"
    wave.inputs["Scale"].default_value = 3.0
    wave.inputs["Distortion"].default_value = 8.0
    wave.inputs["Detail"].default_value = 6.0
    wave.inputs["Detail Scale"].default_value = 1.5
    links.new(coordinates.outputs["Generated"], wave.inputs["Vector"])
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].color = (0.55, 0.4, 0.28, 1)
    ramp.color_ramp.elements[1].color = (0.85, 0.76, 0.62, 1)
    links.new(wave.outputs["Fac"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 1.0
    bsdf.inputs["Specular"].default_value = 0.0
    bpy.ops.mesh.primitive_uv_sphere_add(radius=radius, location=centre, segments=64,
                                         ring_count=32)
    giant = bpy.context.active_object
    giant.rotation_euler = tilt
    giant.data.materials.append(bands)
    for polygon in giant.data.polygons:
        polygon.use_smooth = True
    giant.visible_shadow = False

    # The ring: a few broad bands of ice and dust with a dark gap, shaded by
    # distance from the centre in smooth steps (fine stripes would alias at
    # the show's size), translucent and faintly lit by the giant's glow.
    ring = bpy.data.materials.new("Ring")
    ring.use_nodes = True
    nodes, links = ring.node_tree.nodes, ring.node_tree.links
    bsdf = nodes["Principled BSDF"]
    distance = nodes.new("ShaderNodeVectorMath")
    distance.operation = "LENGTH"
    links.new(nodes.new("ShaderNodeTexCoord").outputs["Object"], distance.inputs[0])
    across = nodes.new("ShaderNodeMath")
    across.operation = "DIVIDE"
    across.inputs[1].default_value = radius
    links.new(distance.outputs["Value"], across.inputs[0])
    bands = nodes.new("ShaderNodeMapRange")
    bands.inputs["From Min"].default_value = 1.3
    bands.inputs["From Max"].default_value = 2.4
    links.new(across.outputs["Value"], bands.inputs["Value"])
    density = nodes.new("ShaderNodeValToRGB")
    stops = ((0.0, 0.0), (0.1, 0.25), (0.3, 0.7), (0.43, 0.8), (0.47, 0.08), (0.53, 0.1),
             (0.58, 0.6), (0.8, 0.45), (0.9, 0.2), (1.0, 0.0))
    elements = density.color_ramp.elements
    elements[0].position, elements[0].color = stops[0][0], (stops[0][1],) * 3 + (1.0,)
    elements[1].position, elements[1].color = stops[-1][0], (stops[-1][1],) * 3 + (1.0,)
    for position, value in stops[1:-1]:
        element = elements.new(position)
        element.color = (value, value, value, 1.0)
    links.new(bands.outputs["Result"], density.inputs["Fac"])
    links.new(density.outputs["Color"], bsdf.inputs["Alpha"])
    bsdf.inputs["Base Color"].default_value = (0.8, 0.7, 0.6, 1)
    bsdf.inputs["Emission"].default_value = (0.85, 0.72, 0.62, 1)
    bsdf.inputs["Emission Strength"].default_value = 0.12
    bsdf.inputs["Roughness"].default_value = 1.0
    bsdf.inputs["Specular"].default_value = 0.0
    segments = 256
    verts = []
    for k in range(segments):
        a = 2.0 * math.pi * k / segments
        for r in (1.3 * radius, 2.4 * radius):
            verts.append((r * math.cos(a), r * math.sin(a), 0.0))
    faces = [(2 * k, 2 * k + 1, (2 * k + 3) % (2 * segments), (2 * k + 2) % (2 * segments))
             for k in range(segments)]
    mesh = bpy.data.meshes.new("Ring")
    mesh.from_pydata(verts, [], faces)
    outer = bpy.data.objects.new("Ring", mesh)
    scene.collection.objects.link(outer)
    outer.location = centre
    outer.rotation_euler = tilt
    outer.data.materials.append(ring)
    outer.visible_shadow = False
    return giant


def strange_sky(scene):
    """Dusk: a ringed giant and a small moon over the plain, the camp's dome lit."""
    height = mountains_behind(lambda x, y: plain_height(x, y) * 0.8, 60.0, 14.0)
    common.sky(scene, elevation=-1.5, azimuth=-80.0, sky_strength=1.6, sun_strength=0.0,
               tint=(0.8, 0.66, 1.0), dust=2.0, stars=0.0)
    # The giant lies opposite the set sun: lit by it from the lower left.
    sun = bpy.data.lights.new("Sun", "SUN")
    sun.energy = 6.0
    sun.color = (1.0, 0.7, 0.5)
    lamp = bpy.data.objects.new("Sun", sun)
    scene.collection.objects.link(lamp)
    lamp.rotation_euler = common.sun_direction(-1.5, -80.0).to_track_quat("Z", "Y").to_euler()
    _planet(scene, (0.42, 1.0, 0.42), 6000.0, 1500.0, (math.radians(24), math.radians(-20), 0))
    bpy.ops.mesh.primitive_uv_sphere_add(radius=45.0, location=Vector((-0.45, 1.0, 0.5)) * 6000.0)
    bpy.context.active_object.data.materials.append(common.plain("Moon", (0.6, 0.58, 0.55), 1.0))
    common.terrain_fan("Ground", height, ground(), (0.0, -2.5), half_angle=50)
    rocks = common.rock_material("Basalt")
    common.scatter_rocks(200, ((-25, 25), (2, 60)), rocks, height, seed=21,
                         size_range=(0.06, 1.2))
    dome = machines.build_dome(location=(-7.0, 26.0, 0), heading=160.0, radius=2.3, lit=3.0)
    dome.location.z = height(-7.0, 26.0) - 0.15
    common.camera(scene, (0.0, -2.0, 1.6), (5.0, 40.0, 5.0), lens=24, fstop=8.0, focus=26.0,
                  shift_y=0.12)
    scene.view_settings.exposure = 0.8


# ------------------------------------------------------------------ 7

def pass_height(x, y):
    """The floor of the valley winding into the pass between two walls."""
    path = 6.0 * math.sin(y * 0.015) + 0.0004 * y * y
    d = x - path
    # The near wall on the left is steep and close, the right one falls back.
    left = 75.0 * common.smoothstep(7.0 + y * 0.04, 32.0 + y * 0.12, -d)
    right = 55.0 * common.smoothstep(14.0 + y * 0.08, 80.0 + y * 0.3, d)
    walls = (left + right) * (0.7 + 0.3 * min(common.ridged(x, y, 0.02, 6, seed=8.0), 2.0))
    floor = 0.4 * common.fbm(x, y, 0.05, 4)
    # Wheel ruts of the rover going out.
    for side in (-0.9, 0.9):
        r = x - path - side - 0.3
        floor -= 0.06 * math.exp(-(r / 0.18) ** 2) * common.smoothstep(-2.0, 2.0, y)
    return floor + walls


def way_out(scene):
    """Late afternoon: the valley into the pass, the way out, rover ruts into it."""
    height = pass_height
    common.sky(scene, elevation=11.0, azimuth=-25.0, sky_strength=0.4, sun_strength=4.0,
               sun_colour=(1.0, 0.72, 0.45), tint=(0.95, 0.9, 0.9), dust=4.0)
    common.terrain_fan("Ground", height, ground(), (-1.5, -3.5), heading=-5.0, half_angle=45,
                       far=4000.0)
    rocks = common.rock_material("Basalt")
    common.scatter_rocks(320, ((-40, 40), (2, 120)), rocks, height, seed=31,
                         size_range=(0.06, 2.2),
                         keep=lambda x, y: abs(x - 6.0 * math.sin(y * 0.015) - 0.0004 * y * y
                                               - 0.3) > 2.0)
    common.haze(scene, (0, 400, 50), (1200, 900, 160), 0.002, (1.0, 0.78, 0.6), 0.6)
    common.camera(scene, (-1.5, -3.0, 1.8), (4.0, 60.0, 4.0), lens=30, fstop=11.0, focus=25.0,
                  shift_y=0.06)
    scene.view_settings.exposure = -0.3


# ------------------------------------------------------------------ 2

def departure(scene):
    """Night: the lander lifting off on its flame, the giant low on the horizon."""
    height = mountains_behind(plain_height, 200.0, 20.0)
    common.sky(scene, elevation=-12.0, azimuth=-80.0, sky_strength=1.0, sun_strength=0.0,
               stars=3.0, night=(0.004, 0.006, 0.02))
    moonlight = bpy.data.lights.new("Moonlight", "SUN")
    moonlight.energy = 0.25
    moonlight.color = (0.6, 0.7, 1.0)
    lamp = bpy.data.objects.new("Moonlight", moonlight)
    scene.collection.objects.link(lamp)
    lamp.rotation_euler = common.sun_direction(30.0, 120.0).to_track_quat("Z", "Y").to_euler()
    _planet(scene, (-0.25, 1.0, 0.12), 6000.0, 700.0, (math.radians(12), math.radians(-18), 0))
    common.terrain_fan("Ground", height, ground(), (-3.0, -4.5), heading=-5.0, half_angle=40)
    rocks = common.rock_material("Basalt")
    common.scatter_rocks(200, ((-30, 30), (2, 70)), rocks, height, seed=41,
                         size_range=(0.06, 1.0))
    lander = machines.build_lander(location=(2.0, 40.0, 0.0), heading=30.0, flame=1.0)
    lander.location.z = height(2.0, 40.0) + 9.0
    common.point_light((2.0, 40.0, height(2.0, 40.0) + 5.5), 12000.0, (1.0, 0.55, 0.22), 1.0)
    common.camera(scene, (-3.0, -4.0, 1.6), (1.0, 40.0, 8.0), lens=35, fstop=5.6, focus=44.0,
                  shift_y=0.0)
    scene.view_settings.exposure = 0.0


SCENES = {
    0: wrecked_walker,
    1: probe,
    2: departure,
    3: camp,
    4: tracks,
    5: landing_site,
    6: ridge,
    7: way_out,
    8: strange_sky,
}
