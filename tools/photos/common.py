"""Scene building blocks shared by the nine photographs: render settings, sky and
sun, haze, camera, terrain from height functions, rocks and materials.

Conventions: metres, Z up. Height functions take (x, y) and return z; the
same function places rocks and machines so that nothing floats.
"""
import math
import random

import bpy
from mathutils import Vector, noise


def reset():
    global _rock_meshes, _slab_meshes
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _rock_meshes = []
    _slab_meshes = []
    return bpy.context.scene


def render_settings(scene, width, height, samples):
    scene.render.engine = "CYCLES"
    cycles = scene.cycles
    cycles.device = "CPU"
    cycles.samples = samples
    cycles.use_adaptive_sampling = True
    cycles.adaptive_threshold = 0.02
    cycles.use_denoising = False  # Debian's Blender has no OpenImageDenoise
    cycles.max_bounces = 4
    cycles.diffuse_bounces = 2
    cycles.glossy_bounces = 2
    cycles.transmission_bounces = 2
    cycles.volume_bounces = 0
    cycles.transparent_max_bounces = 8
    cycles.caustics_reflective = False
    cycles.caustics_refractive = False
    cycles.blur_glossy = 1.0
    cycles.sample_clamp_indirect = 4.0
    cycles.seed = 7
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    scene.render.resolution_percentage = 100
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 2
    scene.render.filter_size = 1.5
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "High Contrast"
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.color_depth = "16"


# ---------------------------------------------------------------- sky and sun

def sun_direction(elevation, azimuth):
    """Unit vector towards the sun; azimuth 0 is +Y (ahead of the usual
    camera), positive azimuth turns towards -X, as the sky texture does."""
    el, az = math.radians(elevation), math.radians(azimuth)
    return Vector((-math.cos(el) * math.sin(az), math.cos(el) * math.cos(az), math.sin(el)))


def sky(scene, elevation, azimuth, sky_strength=0.35, sun_strength=4.0,
        sun_colour=(1.0, 0.9, 0.75), tint=(1.0, 1.0, 1.0), air=1.0, dust=1.5, ozone=1.0,
        stars=0.0, night=None):
    """The planet's sky: a physical sky seen through a dusty, slightly green
    atmosphere (tint), and a sun lamp where the sky puts the sun."""
    world = bpy.data.worlds.new("World")
    scene.world = world
    world.use_nodes = True
    nodes, links = world.node_tree.nodes, world.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputWorld")
    background = nodes.new("ShaderNodeBackground")
    background.inputs["Strength"].default_value = sky_strength
    texture = nodes.new("ShaderNodeTexSky")
    texture.sky_type = "NISHITA"
    texture.sun_disc = False
    texture.sun_elevation = math.radians(max(elevation, -5.0))
    texture.sun_rotation = math.radians(azimuth)
    texture.air_density = air
    texture.dust_density = dust
    texture.ozone_density = ozone
    multiply = nodes.new("ShaderNodeMixRGB")
    multiply.blend_type = "MULTIPLY"
    multiply.inputs["Fac"].default_value = 1.0
    multiply.inputs["Color2"].default_value = (*tint, 1.0)
    links.new(texture.outputs["Color"], multiply.inputs["Color1"])
    if night is not None:  # the sun far below: an even dark sky
        multiply.blend_type = "MIX"
        multiply.inputs["Color1"].default_value = (*night, 1.0)
        multiply.inputs["Color2"].default_value = (*night, 1.0)
    colour = multiply.outputs["Color"]
    if stars > 0.0:
        colour = _add_stars(nodes, links, colour, stars)
    links.new(colour, background.inputs["Color"])
    links.new(background.outputs["Background"], out.inputs["Surface"])

    if sun_strength > 0.0:
        data = bpy.data.lights.new("Sun", "SUN")
        data.energy = sun_strength
        data.color = sun_colour
        data.angle = math.radians(0.8)
        lamp = bpy.data.objects.new("Sun", data)
        scene.collection.objects.link(lamp)
        lamp.rotation_euler = sun_direction(elevation, azimuth).to_track_quat("Z", "Y").to_euler()


def _add_stars(nodes, links, colour, strength):
    coordinates = nodes.new("ShaderNodeTexCoord")
    voronoi = nodes.new("ShaderNodeTexVoronoi")
    voronoi.feature = "F1"
    voronoi.inputs["Scale"].default_value = 260.0
    links.new(coordinates.outputs["Generated"], voronoi.inputs["Vector"])
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].position = 0.0
    ramp.color_ramp.elements[0].color = (1, 1, 1, 1)
    ramp.color_ramp.elements[1].position = 0.14
    ramp.color_ramp.elements[1].color = (0, 0, 0, 1)
    links.new(voronoi.outputs["Distance"], ramp.inputs["Fac"])
    # Only some cells hold a star, of varied brightness.
    twinkle = nodes.new("ShaderNodeMath")
    twinkle.operation = "MULTIPLY"
    links.new(ramp.outputs["Color"], twinkle.inputs[0])
    pick = nodes.new("ShaderNodeMath")
    pick.operation = "POWER"
    pick.inputs[1].default_value = 6.0
    links.new(voronoi.outputs["Color"], pick.inputs[0])
    links.new(pick.outputs["Value"], twinkle.inputs[1])
    scale = nodes.new("ShaderNodeMath")
    scale.operation = "MULTIPLY"
    scale.inputs[1].default_value = strength
    links.new(twinkle.outputs["Value"], scale.inputs[0])
    add = nodes.new("ShaderNodeMixRGB")
    add.blend_type = "ADD"
    add.inputs["Fac"].default_value = 1.0
    links.new(colour, add.inputs["Color1"])
    links.new(scale.outputs["Value"], add.inputs["Color2"])
    return add.outputs["Color"]


def haze(scene, centre, size, density, colour=(0.85, 0.75, 0.65), anisotropy=0.3):
    """Aerial haze: a homogeneous volume box (a world volume would swallow the
    sky and sun)."""
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=centre)
    box = bpy.context.active_object
    box.name = "Haze"
    box.scale = size
    material = bpy.data.materials.new("Haze")
    material.use_nodes = True
    nodes, links = material.node_tree.nodes, material.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    volume = nodes.new("ShaderNodeVolumePrincipled")
    volume.inputs["Color"].default_value = (*colour, 1.0)
    volume.inputs["Density"].default_value = density
    volume.inputs["Anisotropy"].default_value = anisotropy
    links.new(volume.outputs["Volume"], out.inputs["Volume"])
    box.data.materials.append(material)
    return box


def camera(scene, location, target, lens=35.0, fstop=8.0, focus=None, shift_y=0.0):
    data = bpy.data.cameras.new("Camera")
    data.lens = lens
    data.sensor_width = 36.0
    data.clip_start = 0.05
    data.clip_end = 20000.0
    data.shift_y = shift_y
    data.dof.use_dof = True
    data.dof.aperture_fstop = fstop
    location, target = Vector(location), Vector(target)
    data.dof.focus_distance = focus if focus is not None else (target - location).length
    cam = bpy.data.objects.new("Camera", data)
    scene.collection.objects.link(cam)
    cam.location = location
    cam.rotation_euler = (target - location).to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam
    return cam


def point_light(location, energy, colour, radius=0.1):
    data = bpy.data.lights.new("Light", "POINT")
    data.energy = energy
    data.color = colour
    data.shadow_soft_size = radius
    lamp = bpy.data.objects.new("Light", data)
    bpy.context.scene.collection.objects.link(lamp)
    lamp.location = location
    return lamp


# ---------------------------------------------------------------- noise

def fbm(x, y, scale, octaves=6, seed=0.0):
    return noise.fractal(Vector((x * scale + seed, y * scale - seed, seed * 0.5)), 1.0, 2.0,
                         octaves, noise_basis="PERLIN_NEW")


def ridged(x, y, scale, octaves=6, seed=0.0):
    return noise.ridged_multi_fractal(Vector((x * scale + seed, y * scale, seed)), 1.0, 2.1,
                                      octaves, 0.9, 2.0, noise_basis="PERLIN_NEW")


def smoothstep(a, b, t):
    t = min(1.0, max(0.0, (t - a) / (b - a)))
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------- terrain

def terrain(name, height, material, x_range, y_range, nx=320, ny=320, y_power=1.8):
    """A height-field mesh; rows crowd near y_range[0] (the camera side)."""
    x0, x1 = x_range
    y0, y1 = y_range
    verts = []
    for j in range(ny + 1):
        y = y0 + (y1 - y0) * (j / ny) ** y_power
        for i in range(nx + 1):
            x = x0 + (x1 - x0) * i / nx
            verts.append((x, y, height(x, y)))
    faces = []
    row = nx + 1
    for j in range(ny):
        for i in range(nx):
            a = j * row + i
            faces.append((a, a + 1, a + row + 1, a + row))
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    for polygon in mesh.polygons:
        polygon.use_smooth = True
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    return obj


# ---------------------------------------------------------------- materials

def _principled(name):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes = material.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    return material, nodes, material.node_tree.links, bsdf


def _ramp(nodes, stops):
    ramp = nodes.new("ShaderNodeValToRGB")
    elements = ramp.color_ramp.elements
    while len(elements) < len(stops):
        elements.new(0.5)
    for element, (position, colour) in zip(elements, stops):
        element.position = position
        element.color = (*colour, 1.0)
    return ramp


def _noise(nodes, links, coordinates, scale, detail=8.0, roughness=0.6):
    texture = nodes.new("ShaderNodeTexNoise")
    texture.inputs["Scale"].default_value = scale
    texture.inputs["Detail"].default_value = detail
    texture.inputs["Roughness"].default_value = roughness
    links.new(coordinates, texture.inputs["Vector"])
    return texture


def ground_material(name, light, dark, pebble=(0.18, 0.14, 0.12), patch_scale=0.08,
                    bump=0.35, bare=(0.88, 1.02)):
    """Dust and gravel: large light/dark patches, fine grain and pebbles in the
    bump, scattered darker stones in the colour; rock shows through where the
    ground is steeper than `bare` (upward normal plus noise, rock to dust)."""
    material, nodes, links, bsdf = _principled(name)
    coordinates = nodes.new("ShaderNodeTexCoord").outputs["Object"]
    patches = _noise(nodes, links, coordinates, patch_scale, 6.0, 0.55)
    ramp = _ramp(nodes, [(0.35, dark), (0.65, light)])
    links.new(patches.outputs["Fac"], ramp.inputs["Fac"])
    stones = nodes.new("ShaderNodeTexVoronoi")
    stones.inputs["Scale"].default_value = 9.0
    stones.inputs["Randomness"].default_value = 1.0
    links.new(coordinates, stones.inputs["Vector"])
    stone_mask = _ramp(nodes, [(0.08, (1, 1, 1)), (0.16, (0, 0, 0))])
    links.new(stones.outputs["Distance"], stone_mask.inputs["Fac"])
    sparse = nodes.new("ShaderNodeMath")
    sparse.operation = "MULTIPLY"
    links.new(stone_mask.outputs["Color"], sparse.inputs[0])
    gate = nodes.new("ShaderNodeMath")
    gate.operation = "GREATER_THAN"
    gate.inputs[1].default_value = 0.55
    links.new(stones.outputs["Color"], gate.inputs[0])
    links.new(gate.outputs["Value"], sparse.inputs[1])
    mix = nodes.new("ShaderNodeMixRGB")
    mix.inputs["Color2"].default_value = (*pebble, 1.0)
    links.new(sparse.outputs["Value"], mix.inputs["Fac"])
    links.new(ramp.outputs["Color"], mix.inputs["Color1"])
    # Dust does not stay on steep ground: slopes show the dark rock beneath,
    # with its own strata and pits.
    geometry = nodes.new("ShaderNodeNewGeometry")
    separate = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geometry.outputs["Normal"], separate.inputs["Vector"])
    ragged = _noise(nodes, links, coordinates, 0.6, 6.0, 0.6)
    edge = nodes.new("ShaderNodeMath")
    edge.operation = "MULTIPLY_ADD"
    links.new(ragged.outputs["Fac"], edge.inputs[0])
    edge.inputs[1].default_value = 0.3
    links.new(separate.outputs["Z"], edge.inputs[2])
    slope = _ramp(nodes, [(bare[0], (1, 1, 1)), (bare[1], (0, 0, 0))])
    links.new(edge.outputs["Value"], slope.inputs["Fac"])
    strata = nodes.new("ShaderNodeTexWave")
    strata.bands_direction = "Z"
    strata.inputs["Scale"].default_value = 0.35
    strata.inputs["Distortion"].default_value = 8.0
    strata.inputs["Detail"].default_value = 6.0
    links.new(coordinates, strata.inputs["Vector"])
    rock_colour = _ramp(nodes, [(0.2, (0.05, 0.04, 0.035)), (0.8, (0.16, 0.12, 0.09))])
    links.new(strata.outputs["Fac"], rock_colour.inputs["Fac"])
    cliff = nodes.new("ShaderNodeMixRGB")
    links.new(slope.outputs["Color"], cliff.inputs["Fac"])
    links.new(mix.outputs["Color"], cliff.inputs["Color1"])
    links.new(rock_colour.outputs["Color"], cliff.inputs["Color2"])
    links.new(cliff.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.95
    bsdf.inputs["Specular"].default_value = 0.25

    grain = _noise(nodes, links, coordinates, 60.0, 4.0, 0.7)
    height = nodes.new("ShaderNodeMath")
    height.operation = "MULTIPLY_ADD"
    height.inputs[2].default_value = 0.0
    links.new(sparse.outputs["Value"], height.inputs[0])
    height.inputs[1].default_value = 1.5
    add = nodes.new("ShaderNodeMath")
    add.operation = "ADD"
    links.new(height.outputs["Value"], add.inputs[0])
    links.new(grain.outputs["Fac"], add.inputs[1])
    rough_rock = nodes.new("ShaderNodeMath")
    rough_rock.operation = "MULTIPLY_ADD"
    links.new(slope.outputs["Color"], rough_rock.inputs[0])
    links.new(strata.outputs["Fac"], rough_rock.inputs[1])
    links.new(add.outputs["Value"], rough_rock.inputs[2])
    add = rough_rock
    bump_node = nodes.new("ShaderNodeBump")
    bump_node.inputs["Strength"].default_value = bump
    bump_node.inputs["Distance"].default_value = 0.02
    links.new(add.outputs["Value"], bump_node.inputs["Height"])
    links.new(bump_node.outputs["Normal"], bsdf.inputs["Normal"])
    return material


def rock_material(name, base=(0.07, 0.06, 0.055), light=(0.16, 0.13, 0.11),
                  dust=(0.45, 0.30, 0.18), dusty=0.82):
    """Basalt with strata and pits; dust settles on the upward faces (more of
    them the lower `dusty`)."""
    material, nodes, links, bsdf = _principled(name)
    coordinates = nodes.new("ShaderNodeTexCoord").outputs["Object"]
    variation = _noise(nodes, links, coordinates, 2.5, 8.0, 0.65)
    ramp = _ramp(nodes, [(0.4, base), (0.7, light)])
    links.new(variation.outputs["Fac"], ramp.inputs["Fac"])
    geometry = nodes.new("ShaderNodeNewGeometry")
    separate = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geometry.outputs["Normal"], separate.inputs["Vector"])
    dust_noise = _noise(nodes, links, coordinates, 6.0, 4.0, 0.5)
    dust_amount = nodes.new("ShaderNodeMath")
    dust_amount.operation = "MULTIPLY_ADD"
    links.new(dust_noise.outputs["Fac"], dust_amount.inputs[0])
    dust_amount.inputs[1].default_value = 0.5
    links.new(separate.outputs["Z"], dust_amount.inputs[2])
    dust_mask = _ramp(nodes, [(0.95, (0, 0, 0)), (1.15 / 1.5, (1, 1, 1))])
    dust_mask.color_ramp.elements[0].position = dusty
    dust_mask.color_ramp.elements[1].position = dusty + 0.18
    links.new(dust_amount.outputs["Value"], dust_mask.inputs["Fac"])
    mix = nodes.new("ShaderNodeMixRGB")
    links.new(dust_mask.outputs["Color"], mix.inputs["Fac"])
    links.new(ramp.outputs["Color"], mix.inputs["Color1"])
    mix.inputs["Color2"].default_value = (*dust, 1.0)
    links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = 0.8
    bsdf.inputs["Specular"].default_value = 0.35

    pits = nodes.new("ShaderNodeTexVoronoi")
    pits.inputs["Scale"].default_value = 14.0
    links.new(coordinates, pits.inputs["Vector"])
    fine = _noise(nodes, links, coordinates, 25.0, 8.0, 0.7)
    add = nodes.new("ShaderNodeMath")
    add.operation = "ADD"
    links.new(pits.outputs["Distance"], add.inputs[0])
    links.new(fine.outputs["Fac"], add.inputs[1])
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.6
    bump.inputs["Distance"].default_value = 0.05
    links.new(add.outputs["Value"], bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
    return material


def painted_metal(name, paint, grime=(0.05, 0.04, 0.035), rust=(0.25, 0.09, 0.03),
                  wear=0.45, metallic=0.35, roughness=0.45, scorch=0.0):
    """Paint over metal, grimy in patches; scorch darkens it towards soot."""
    material, nodes, links, bsdf = _principled(name)
    coordinates = nodes.new("ShaderNodeTexCoord").outputs["Object"]
    patches = _noise(nodes, links, coordinates, 3.0, 10.0, 0.7)
    mask = _ramp(nodes, [(wear, (0, 0, 0)), (wear + 0.12, (1, 1, 1))])
    links.new(patches.outputs["Fac"], mask.inputs["Fac"])
    dirt = nodes.new("ShaderNodeMixRGB")
    dirt.inputs["Color1"].default_value = (*grime, 1.0)
    dirt.inputs["Color2"].default_value = (*rust, 1.0)
    streaks = _noise(nodes, links, coordinates, 12.0, 6.0, 0.6)
    links.new(streaks.outputs["Fac"], dirt.inputs["Fac"])
    mix = nodes.new("ShaderNodeMixRGB")
    links.new(mask.outputs["Color"], mix.inputs["Fac"])
    mix.inputs["Color1"].default_value = (*paint, 1.0)
    links.new(dirt.outputs["Color"], mix.inputs["Color2"])
    colour = mix.outputs["Color"]
    if scorch > 0.0:
        soot = nodes.new("ShaderNodeMixRGB")
        soot.blend_type = "MULTIPLY"
        soot_noise = _noise(nodes, links, coordinates, 1.5, 6.0, 0.6)
        soot_ramp = _ramp(nodes, [(0.3, (1, 1, 1)), (0.6, (0.08, 0.07, 0.06))])
        links.new(soot_noise.outputs["Fac"], soot_ramp.inputs["Fac"])
        soot.inputs["Fac"].default_value = scorch
        links.new(colour, soot.inputs["Color1"])
        links.new(soot_ramp.outputs["Color"], soot.inputs["Color2"])
        colour = soot.outputs["Color"]
    links.new(colour, bsdf.inputs["Base Color"])
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Roughness"].default_value = roughness
    rough = nodes.new("ShaderNodeMath")
    rough.operation = "MULTIPLY_ADD"
    links.new(mask.outputs["Color"], rough.inputs[0])
    rough.inputs[1].default_value = 0.4
    rough.inputs[2].default_value = roughness
    links.new(rough.outputs["Value"], bsdf.inputs["Roughness"])
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.25
    bump.inputs["Distance"].default_value = 0.01
    links.new(streaks.outputs["Fac"], bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
    return material


def emission(name, colour, strength):
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    nodes, links = material.node_tree.nodes, material.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    glow = nodes.new("ShaderNodeEmission")
    glow.inputs["Color"].default_value = (*colour, 1.0)
    glow.inputs["Strength"].default_value = strength
    links.new(glow.outputs["Emission"], out.inputs["Surface"])
    return material


def plain(name, colour, roughness=0.5, metallic=0.0):
    material, nodes, links, bsdf = _principled(name)
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    return material


# ---------------------------------------------------------------- rocks

_rock_meshes = []


def _rock_mesh(seed):
    """A lumpy boulder with a few flat fracture faces."""
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=4, radius=1.0)
    obj = bpy.context.active_object
    mesh = obj.data
    rng = random.Random(seed)
    offset = Vector((rng.uniform(0, 100), rng.uniform(0, 100), rng.uniform(0, 100)))
    cuts = [(Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-0.6, 1))).normalized(),
             rng.uniform(0.55, 0.85)) for _ in range(4)]
    for vertex in mesh.vertices:
        p = vertex.co.copy()
        p *= 1.0 + 0.35 * noise.noise(p * 1.3 + offset) + 0.12 * noise.noise(p * 4.0 + offset)
        for normal, distance in cuts:
            d = p.dot(normal)
            if d > distance:
                p -= normal * (d - distance)
        vertex.co = p
    for polygon in mesh.polygons:
        polygon.use_smooth = True
    bpy.context.scene.collection.objects.unlink(obj)
    return mesh


def rock(location, size, material, height, rng, squash=0.65, sink=0.3):
    """One boulder resting in the ground: sunk by `sink` of its height so it
    never floats on a slope."""
    global _rock_meshes
    if not _rock_meshes:
        _rock_meshes = [_rock_mesh(seed) for seed in range(6)]
    mesh = _rock_meshes[rng.randrange(len(_rock_meshes))]
    if material.name not in [m.name for m in mesh.materials]:
        mesh.materials.clear()
        mesh.materials.append(material)
    obj = bpy.data.objects.new("Rock", mesh)
    bpy.context.scene.collection.objects.link(obj)
    x, y = location
    sx, sy, sz = size * rng.uniform(0.8, 1.3), size * rng.uniform(0.8, 1.3), size * squash
    obj.scale = (sx, sy, sz)
    obj.rotation_euler = (rng.uniform(-0.2, 0.2), rng.uniform(-0.2, 0.2), rng.uniform(0, 6.28))
    low = min(height(x + dx, y + dy) for dx in (-sx, 0, sx) for dy in (-sy, 0, sy))
    obj.location = (x, y, low + sz * (1.0 - 2.0 * sink))
    return obj


_slab_meshes = []


def _slab_mesh(seed):
    """A fractured block of basalt: a faceted lump cut by many planes, flat
    shaded so its broken faces catch the sun one by one."""
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=3, radius=1.0)
    obj = bpy.context.active_object
    mesh = obj.data
    rng = random.Random(100 + seed)
    offset = Vector((rng.uniform(0, 100), rng.uniform(0, 100), rng.uniform(0, 100)))
    # Joints of the lava: two near-vertical sets and the bedding, then random breaks.
    cuts = [(Vector((math.cos(a), math.sin(a), rng.uniform(-0.15, 0.15))).normalized(),
             rng.uniform(0.45, 0.8)) for a in (0.0, math.pi, math.pi / 2, -math.pi / 2)]
    cuts += [(Vector((0, 0, 1)), rng.uniform(0.35, 0.6)), (Vector((0, 0, -1)), 0.5)]
    cuts += [(Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-0.3, 1))).normalized(),
              rng.uniform(0.4, 0.75)) for _ in range(5)]
    for vertex in mesh.vertices:
        p = vertex.co.copy()
        p *= 1.0 + 0.08 * noise.noise(p * 2.5 + offset)
        for normal, distance in cuts:
            d = p.dot(normal)
            if d > distance:
                p -= normal * (d - distance)
        vertex.co = p
    for polygon in mesh.polygons:
        polygon.use_smooth = False
    bpy.context.scene.collection.objects.unlink(obj)
    return mesh


def slab(location, size, heading, dip, material, height, rng, sink=0.35):
    """One block of a rock outcrop: longer along `heading` (degrees), tipped
    by `dip` (degrees) across it, sunk into the ground."""
    global _slab_meshes
    if not _slab_meshes:
        _slab_meshes = [_slab_mesh(seed) for seed in range(8)]
    mesh = _slab_meshes[rng.randrange(len(_slab_meshes))]
    if material.name not in [m.name for m in mesh.materials]:
        mesh.materials.clear()
        mesh.materials.append(material)
    obj = bpy.data.objects.new("Slab", mesh)
    bpy.context.scene.collection.objects.link(obj)
    x, y = location
    sx, sy, sz = size * rng.uniform(0.35, 0.6), size * rng.uniform(0.9, 1.5), size * rng.uniform(0.5, 0.9)
    obj.scale = (sx, sy, sz)
    obj.rotation_euler = (rng.uniform(-0.08, 0.08), math.radians(dip + rng.uniform(-8, 8)),
                          math.radians(-heading + rng.uniform(-12, 12)))
    # Bedded on the mean ground under it: on a slope its downhill end stands
    # proud, as a block that has settled does.
    reach = 0.5 * max(sx, sy)
    ground = [height(x + dx, y + dy) for dx in (-reach, 0, reach) for dy in (-reach, 0, reach)]
    obj.location = (x, y, sum(ground) / len(ground) + sz * (1.0 - 2.0 * sink))
    return obj


def scatter_rocks(count, area, material, height, seed, size_range=(0.1, 1.0), keep=None,
                  squash=0.65):
    """Boulders with many small and few large (a power law), inside area
    ((x0, x1), (y0, y1)), skipping points where keep(x, y) is False."""
    rng = random.Random(seed)
    (x0, x1), (y0, y1) = area
    placed = 0
    tries = 0
    while placed < count and tries < count * 20:
        tries += 1
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if keep and not keep(x, y):
            continue
        lo, hi = size_range
        size = lo * (hi / lo) ** (rng.random() ** 2.5)
        rock((x, y), size, material, height, rng, squash=squash)
        placed += 1


def terrain_fan(name, height, material, origin, heading=0.0, half_angle=45.0, near=0.4,
                far=3000.0, rings=420, spokes=360):
    """A height field laid out as a fan from the camera: its cells grow with
    distance so that every cell covers about the same part of the picture."""
    ox, oy = origin
    verts = []
    for j in range(rings + 1):
        r = near * (far / near) ** (j / rings)
        for i in range(spokes + 1):
            a = math.radians(heading + half_angle * (2.0 * i / spokes - 1.0))
            x, y = ox - r * math.sin(a), oy + r * math.cos(a)
            verts.append((x, y, height(x, y)))
    row = spokes + 1
    faces = [(j * row + i, j * row + i + 1, (j + 1) * row + i + 1, (j + 1) * row + i)
             for j in range(rings) for i in range(spokes)]
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    for polygon in mesh.polygons:
        polygon.use_smooth = True
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.data.materials.append(material)
    return obj


def settle(root, height, sink=0.05):
    """Lowers or raises a model so its lowest point sits `sink` below the
    ground under its origin."""
    bpy.context.view_layer.update()
    lowest = None
    for child in root.children_recursive:
        if child.type != "MESH":
            continue
        for vertex in child.data.vertices:
            z = (child.matrix_world @ vertex.co).z
            lowest = z if lowest is None else min(lowest, z)
    ground = height(root.location.x, root.location.y)
    root.location.z += ground - sink - lowest
