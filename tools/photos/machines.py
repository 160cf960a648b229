"""The machines of the world, shared by every picture (and by whoever draws the
opening's sprites from them): the two-legged walker, the flying probe, the
expedition's lander and its dome tents.

Each builder returns the root empty; the model stands on z = 0 at the root's
origin and faces +Y. Move or turn the root to place it.
"""
import math

import bpy
from mathutils import Vector

import common


def _root(name, location, heading):
    root = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(root)
    root.location = location
    root.rotation_euler = (0.0, 0.0, math.radians(heading))
    return root


def _finish(obj, root, material, bevel=0.0, smooth=True):
    if bevel > 0.0:
        modifier = obj.modifiers.new("Bevel", "BEVEL")
        modifier.width = bevel
        modifier.segments = 3
        modifier.limit_method = "ANGLE"
    if smooth:
        for polygon in obj.data.polygons:
            polygon.use_smooth = True
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(40)
    obj.data.materials.append(material)
    obj.parent = root
    return obj


def box(root, centre, size, material, rotation=(0, 0, 0), bevel=0.03):
    bpy.ops.mesh.primitive_cube_add(size=1.0, location=centre, rotation=rotation)
    obj = bpy.context.active_object
    obj.scale = size
    return _finish(obj, root, material, bevel)


def ball(root, centre, radius, material, scale=(1, 1, 1)):
    bpy.ops.mesh.primitive_uv_sphere_add(radius=radius, location=centre, segments=32,
                                         ring_count=16)
    obj = bpy.context.active_object
    obj.scale = scale
    return _finish(obj, root, material)


def strut(root, a, b, radius, material, vertices=16):
    """A cylinder from point a to point b."""
    a, b = Vector(a), Vector(b)
    bpy.ops.mesh.primitive_cylinder_add(radius=radius, depth=(b - a).length,
                                        location=(a + b) / 2, vertices=vertices)
    obj = bpy.context.active_object
    obj.rotation_euler = (b - a).to_track_quat("Z", "Y").to_euler()
    return _finish(obj, root, material, bevel=radius * 0.3)


def cone(root, centre, r1, r2, depth, material, rotation=(0, 0, 0), vertices=32):
    bpy.ops.mesh.primitive_cone_add(radius1=r1, radius2=r2, depth=depth, location=centre,
                                    rotation=rotation, vertices=vertices)
    return _finish(bpy.context.active_object, root, material, bevel=0.01)


# ---------------------------------------------------------------- walker

def walker_materials(scorch=0.0):
    return {
        "hull": common.painted_metal("WalkerHull", (0.22, 0.21, 0.22), wear=0.5,
                                     scorch=scorch),
        "joint": common.painted_metal("WalkerJoint", (0.06, 0.06, 0.06), metallic=0.8,
                                      roughness=0.35, wear=0.6, scorch=scorch),
        "stripe": common.painted_metal("WalkerStripe", (0.45, 0.12, 0.03), wear=0.4,
                                       scorch=scorch),
        # A wreck's eye still smoulders a little.
        "eye": common.emission("WalkerEye", (1.0, 0.12, 0.02), 3.0 if scorch else 25.0),
    }


def _walker_leg(root, side, m, hip, knee, ankle, toe):
    strut(root, hip, knee, 0.11, m["hull"])
    strut(root, knee, ankle, 0.08, m["joint"])
    strut(root, ankle, toe, 0.07, m["joint"])
    ball(root, knee, 0.14, m["joint"])
    ball(root, ankle, 0.10, m["joint"])
    # Three splayed toes.
    for spread in (-0.35, 0.0, 0.35):
        tip = Vector(toe) + Vector((math.sin(spread) * 0.3, math.cos(spread) * 0.3, -0.03))
        strut(root, toe, tip, 0.045, m["joint"], vertices=8)
    # A rear spur.
    strut(root, toe, Vector(toe) + Vector((0, -0.22, -0.02)), 0.04, m["joint"], vertices=8)
    # Thigh armour.
    mid = (Vector(hip) + Vector(knee)) / 2 + Vector((side * 0.06, 0, 0))
    box(root, mid, (0.08, 0.28, 0.42), m["hull"], rotation=(-0.55, 0, 0))


def build_walker(name="Walker", location=(0, 0, 0), heading=0.0, stride=0.0, wrecked=False,
                 scorch=0.0):
    """The walking machine: a squat armoured body with a sensor head and red
    eye on two back-jointed legs, about 2.3 m tall. stride in -1..1 moves the
    legs apart. A wrecked walker lies on its side with its right leg torn off
    (the leg is returned as a second root, to be placed by the scene)."""
    m = walker_materials(scorch)
    root = _root(name, location, heading)
    body = Vector((0, 0, 1.75))
    box(root, body, (1.0, 1.3, 0.62), m["hull"], bevel=0.12)
    box(root, body + Vector((0, 0.05, 0.36)), (0.8, 0.9, 0.14), m["hull"], bevel=0.05)
    box(root, body + Vector((0.0, -0.1, 0.36)), (0.82, 0.12, 0.16), m["stripe"], bevel=0.03)
    # Head: sensor pod with the eye and a twin gun.
    head = body + Vector((0, 0.75, 0.05))
    box(root, head, (0.62, 0.5, 0.42), m["hull"], bevel=0.1)
    ball(root, head + Vector((0.0, 0.25, 0.03)), 0.1, m["eye"])
    box(root, head + Vector((0.0, 0.26, 0.03)), (0.3, 0.05, 0.08), m["joint"], bevel=0.01)
    for gx in (-0.22, 0.22):
        strut(root, head + Vector((gx, 0.1, -0.22)), head + Vector((gx, 0.75, -0.22)), 0.045,
              m["joint"], vertices=12)
    # Back: exhaust stacks and an antenna.
    for sx in (-0.25, 0.25):
        strut(root, body + Vector((sx, -0.6, 0.2)), body + Vector((sx, -0.72, 0.6)), 0.07,
              m["joint"], vertices=12)
    strut(root, body + Vector((0.3, -0.3, 0.4)), body + Vector((0.32, -0.4, 1.3)), 0.012,
          m["joint"], vertices=6)

    legs = []
    for side in (-1, 1):
        phase = stride * side
        hip = body + Vector((side * 0.6, 0.0, -0.15))
        knee = Vector((side * 0.68, 0.42 + 0.25 * phase, 0.95))
        ankle = Vector((side * 0.68, -0.15 + 0.3 * phase, 0.3))
        toe = Vector((side * 0.68, 0.05 + 0.35 * phase, 0.06))
        ball(root, hip, 0.2, m["joint"])
        if wrecked and side == 1:
            leg = _root(name + "Leg", (0, 0, 0), 0.0)
            offset = Vector((side * 0.68, 0, 0))
            _walker_leg(leg, side, m, hip - offset, knee - offset, ankle - offset, toe - offset)
            legs.append(leg)
            # Torn cables and struts hang from the empty socket and the leg's stump.
            for k, bend in enumerate((Vector((0.35, 0.15, 0.1)), Vector((0.3, -0.2, -0.15)),
                                      Vector((0.4, 0.05, -0.3)))):
                strut(root, hip, hip + bend, 0.025 - 0.005 * k, m["joint"], vertices=6)
                stump = hip - offset
                strut(leg, stump, stump - bend * 0.7, 0.02, m["joint"], vertices=6)
        else:
            _walker_leg(root, side, m, hip, knee, ankle, toe)
    if wrecked:
        return root, legs[0]
    return root


# ---------------------------------------------------------------- probe

def build_probe(name="Probe", location=(0, 0, 0), heading=0.0, lit=True, scorch=0.0):
    """The flying probe: a flattened armoured sphere about 1.1 m across with a
    ring of thrusters, a single glowing lens and three antenna spines."""
    hull = common.painted_metal("ProbeHull", (0.32, 0.30, 0.27), metallic=0.6, roughness=0.35,
                                wear=0.55, scorch=scorch)
    dark = common.painted_metal("ProbeDark", (0.04, 0.04, 0.045), metallic=0.9,
                                roughness=0.3, wear=0.7, scorch=scorch)
    lens = common.emission("ProbeLens", (1.0, 0.35, 0.05), 30.0 if lit else 2.0)
    thrust = common.emission("ProbeThrust", (0.3, 0.6, 1.0), 12.0 if lit else 0.0)
    root = _root(name, location, heading)
    centre = Vector((0, 0, 0.5))
    ball(root, centre, 0.55, hull, scale=(1, 1, 0.62))
    bpy.ops.mesh.primitive_torus_add(location=centre, major_radius=0.58, minor_radius=0.07,
                                     major_segments=48, minor_segments=12)
    _finish(bpy.context.active_object, root, dark)
    for k in range(6):
        a = k * math.pi / 3 + math.pi / 6
        at = centre + Vector((math.cos(a) * 0.62, math.sin(a) * 0.62, -0.02))
        cone(root, at, 0.09, 0.06, 0.16, dark, vertices=16)
        ball(root, at + Vector((0, 0, -0.08)), 0.05, thrust)
    # The lens in its housing, facing +Y.
    housing = centre + Vector((0, 0.5, 0.02))
    strut(root, housing - Vector((0, 0.12, 0)), housing + Vector((0, 0.06, 0)), 0.15, dark,
          vertices=24)
    ball(root, housing + Vector((0, 0.05, 0)), 0.1, lens)
    for k in range(3):
        a = k * 2 * math.pi / 3 + math.pi / 2
        base = centre + Vector((math.cos(a) * 0.2, math.sin(a) * 0.2, 0.3))
        tip = base + Vector((math.cos(a) * 0.25, math.sin(a) * 0.25, 0.55))
        strut(root, base, tip, 0.015, dark, vertices=6)
        ball(root, tip, 0.03, lens if lit else dark)
    return root


# ---------------------------------------------------------------- expedition kit

def build_lander(name="Lander", location=(0, 0, 0), heading=0.0, flame=0.0):
    """The expedition's lander: a squat capsule on four splayed legs, about
    5 m tall, white paint weathered by dust, an orange band. flame > 0 lights
    the engine."""
    paint = common.painted_metal("LanderPaint", (0.62, 0.60, 0.55), grime=(0.25, 0.18, 0.12),
                                 rust=(0.35, 0.22, 0.12), wear=0.6, metallic=0.1,
                                 roughness=0.5)
    band = common.painted_metal("LanderBand", (0.60, 0.18, 0.03), wear=0.62, metallic=0.1)
    dark = common.painted_metal("LanderDark", (0.05, 0.05, 0.05), metallic=0.8, roughness=0.3,
                                wear=0.8)
    glass = common.plain("LanderGlass", (0.02, 0.03, 0.04), roughness=0.05)
    root = _root(name, location, heading)
    base = 1.3
    bpy.ops.mesh.primitive_cylinder_add(radius=1.6, depth=1.6, location=(0, 0, base + 0.8),
                                        vertices=48)
    _finish(bpy.context.active_object, root, paint, bevel=0.06)
    bpy.ops.mesh.primitive_cylinder_add(radius=1.62, depth=0.3, location=(0, 0, base + 1.3),
                                        vertices=48)
    _finish(bpy.context.active_object, root, band, bevel=0.03)
    cone(root, (0, 0, base + 2.5), 1.6, 0.7, 1.8, paint, vertices=48)
    ball(root, (0, 0, base + 3.4), 0.72, paint, scale=(1, 1, 0.5))
    for k in range(3):
        a = math.radians(60 + k * 25)
        box(root, (math.cos(a) * 1.33, math.sin(a) * 1.33, base + 2.35),
            (0.34, 0.08, 0.3), glass, rotation=(0.0, -0.5, a), bevel=0.02)
    box(root, (0, -1.55, base + 0.8), (0.9, 0.1, 1.3), dark, bevel=0.02)  # hatch
    cone(root, (0, 0, base - 0.35), 0.55, 0.9, 0.7, dark, rotation=(math.pi, 0, 0))
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        d = Vector((math.cos(a), math.sin(a), 0))
        top = d * 1.45 + Vector((0, 0, base + 0.9))
        foot = d * 2.7 + Vector((0, 0, 0.12))
        strut(root, top, foot, 0.08, dark)
        strut(root, d * 1.4 + Vector((0, 0, base + 0.1)), foot + Vector((0, 0, 0.3)), 0.05, dark)
        bpy.ops.mesh.primitive_cylinder_add(radius=0.38, depth=0.14, location=foot,
                                            vertices=24)
        _finish(bpy.context.active_object, root, dark, bevel=0.03)
    if flame > 0.0:
        fire = common.emission("Flame", (1.0, 0.55, 0.18), 60.0 * flame)
        cone(root, (0, 0, base - 2.4), 0.05, 0.8, 3.4, fire, vertices=24)
        core = common.emission("FlameCore", (0.8, 0.85, 1.0), 120.0 * flame)
        cone(root, (0, 0, base - 1.3), 0.05, 0.5, 1.3, core, vertices=24)
    return root


def build_dome(name="Dome", location=(0, 0, 0), heading=0.0, radius=2.2, lit=0.0):
    """A pressurised dome tent: ribbed fabric with a dark door on +Y."""
    fabric = bpy.data.materials.get("Fabric") or _fabric()
    dark = common.plain("Door", (0.03, 0.03, 0.03), roughness=0.6)
    root = _root(name, location, heading)
    bpy.ops.mesh.primitive_uv_sphere_add(radius=radius, segments=48, ring_count=24,
                                         location=(0, 0, 0))
    dome = bpy.context.active_object
    dome.scale = (1, 1, 0.72)
    _finish(dome, root, fabric)
    box(root, (0, radius * 0.95, 0.55), (0.9, 0.5, 1.1), fabric, bevel=0.1)
    box(root, (0, radius * 0.95 + 0.26, 0.5), (0.6, 0.03, 0.9),
        common.emission("DoorGlow", (1.0, 0.6, 0.3), lit) if lit else dark, bevel=0.01)
    if lit:
        common.point_light((0, radius * 0.95 + 0.6, 0.8), 60.0 * lit, (1.0, 0.6, 0.3), 0.2)
    return root


def _fabric():
    material = bpy.data.materials.new("Fabric")
    material.use_nodes = True
    nodes, links = material.node_tree.nodes, material.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (0.62, 0.58, 0.5, 1.0)
    bsdf.inputs["Roughness"].default_value = 0.85
    bsdf.inputs["Sheen"].default_value = 0.5
    coordinates = nodes.new("ShaderNodeTexCoord")
    ribs = nodes.new("ShaderNodeTexWave")
    ribs.wave_type = "RINGS"
    ribs.rings_direction = "Z"
    ribs.inputs["Scale"].default_value = 1.2
    links.new(coordinates.outputs["Object"], ribs.inputs["Vector"])
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.3
    links.new(ribs.outputs["Fac"], bump.inputs["Height"])
    links.new(bump.outputs["Normal"], bsdf.inputs["Normal"])
    dirt = nodes.new("ShaderNodeTexNoise")
    dirt.inputs["Scale"].default_value = 2.0
    links.new(coordinates.outputs["Object"], dirt.inputs["Vector"])
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].color = (0.35, 0.25, 0.17, 1)
    ramp.color_ramp.elements[1].color = (0.62, 0.58, 0.5, 1)
    ramp.color_ramp.elements[0].position = 0.35
    ramp.color_ramp.elements[1].position = 0.6
    separate = nodes.new("ShaderNodeSeparateXYZ")
    links.new(coordinates.outputs["Object"], separate.inputs["Vector"])
    add = nodes.new("ShaderNodeMath")
    add.operation = "MULTIPLY_ADD"
    links.new(separate.outputs["Z"], add.inputs[0])
    add.inputs[1].default_value = 0.35
    links.new(dirt.outputs["Fac"], add.inputs[2])
    links.new(add.outputs["Value"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], bsdf.inputs["Base Color"])
    return material
