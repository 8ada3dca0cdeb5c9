"""The trap pieces an arena places, for tools/gen_arenas.py: a floor button and the four traps it
can fire (hammer, bob, spikes, cannon battery), their animation controllers and clips under
content/Anim/Traps/, and their materials.

Every button and its trap share one warning colour, and a row of dots on the floor in that
colour runs from the button to the trap's strike zone, which is painted with hazard stripes, so
the player sees at a glance what a button sets off. The moving parts are on the layer "Trap",
which meets only enemies: a trap never shoves the fighter or catches on the floor.
"""
import math

TRAP_LAYER = "Trap"
ANIM = "Anim/Traps/"


def mesh(name, position, scale, material, rotation=(0.0, 0.0, 0.0), kind="Box", layer="Default", shadows=True):
    renderer = {"type": "MeshRenderer", "material": "Materials/" + material}
    if not shadows:
        renderer["castShadows"] = False
    return {"name": name, "layer": layer, "position": list(position), "rotation": list(rotation),
            "scale": list(scale), "components": [{"type": "MeshFilter", "mesh": kind}, renderer]}


def kinematic():
    return {"type": "Rigidbody", "mass": 50.0, "isKinematic": True, "useGravity": False}


def animator(controller):
    return {"type": "Animator", "controller": ANIM + controller, "animatePhysics": True}


# ---- animation: controllers and clips ----

def clip(length, curves, loop=False):
    return {"length": length, "loop": loop, "curves": curves}


def curve(prop, keys, path="", interpolation="linear"):
    return {"path": path, "property": prop, "interpolation": interpolation,
            "keys": [{"time": t, "value": list(v)} for t, v in keys]}


HAMMER_UP = 0.0
HAMMER_DOWN = 84.0     # the shaft nearly flat: the head lands on the strike zone
BOB_REST = 70.0        # held out to one side before the start


def anim_files():
    """{resource path: JSON value} of the trap controllers and their clips."""
    files = {}
    # Button: the cap sinks while held.
    files["Button"] = {
        "defaultState": "Up", "triggers": ["Down", "Up"],
        "states": [
            {"name": "Up", "clip": clip(0.12, [curve("position", [(0, (0, 0.1, 0)), (0.12, (0, 0.16, 0))], "Cap")]),
             "hold": True},
            {"name": "Down", "clip": clip(0.08, [curve("position", [(0, (0, 0.16, 0)), (0.08, (0, 0.05, 0))], "Cap")]),
             "hold": True}],
        "transitions": [{"from": "*", "to": "Down", "trigger": "Down"}, {"from": "*", "to": "Up", "trigger": "Up"}]}
    # Hammer: stands raised; started, it slams down on its zone and rises again, over and over.
    files["Hammer"] = {
        "defaultState": "Idle", "triggers": ["Start"],
        "states": [
            {"name": "Idle", "clip": clip(1.0, [curve("euler", [(0, (0, 0, HAMMER_UP))])], loop=True)},
            {"name": "Start", "clip": clip(1.6, [curve("euler", [
                (0, (0, 0, HAMMER_UP)), (0.22, (0, 0, HAMMER_DOWN)), (0.55, (0, 0, HAMMER_DOWN)),
                (1.3, (0, 0, HAMMER_UP)), (1.6, (0, 0, HAMMER_UP))])], loop=True)}],
        "transitions": [{"from": "Idle", "to": "Start", "trigger": "Start"}]}
    # Bob: held out to one side; started, it swings across its lane and back, over and over.
    swing = [(0, (0, 0, BOB_REST)), (1.1, (0, 0, -BOB_REST)), (2.2, (0, 0, BOB_REST))]
    files["Bob"] = {
        "defaultState": "Idle", "triggers": ["Start"],
        "states": [
            {"name": "Idle", "clip": clip(1.0, [curve("euler", [(0, (0, 0, BOB_REST))])], loop=True)},
            {"name": "Start", "clip": clip(2.2, [curve("euler", swing)], loop=True)}],
        "transitions": [{"from": "Idle", "to": "Start", "trigger": "Start"}]}
    # Spikes: hidden in the floor; they shoot up while the button is held and sink when let go.
    files["Spikes"] = {
        "defaultState": "Rest", "triggers": ["Start", "Idle"],
        "states": [
            {"name": "Rest", "clip": clip(0.1, [curve("position", [(0, (0, SPIKE_DOWN, 0))])]), "hold": True},
            {"name": "Start", "clip": clip(0.1, [curve("position", [(0, (0, SPIKE_DOWN, 0)), (0.1, (0, SPIKE_UP, 0))])]),
             "hold": True},
            {"name": "Idle", "clip": clip(0.3, [curve("position", [(0, (0, SPIKE_UP, 0)), (0.3, (0, SPIKE_DOWN, 0))])]),
             "hold": True}],
        "transitions": [{"from": "*", "to": "Start", "trigger": "Start"}, {"from": "*", "to": "Idle", "trigger": "Idle"}]}
    return files


SPIKE_DOWN = -1.2      # the tips under the floor's top
SPIKE_UP = 0.0         # the tips 0.9 above it


# ---- pieces ----

def dots(start, end, material, spacing=0.7, keep_clear=1.0):
    """Round floor dots from a button to its trap: what the button sets off, readable at a glance."""
    (x0, z0), (x1, z1) = start, end
    length = math.hypot(x1 - x0, z1 - z0)
    n = int((length - 2 * keep_clear) / spacing)
    out = []
    for i in range(n + 1):
        f = (keep_clear + i * spacing) / length if length else 0
        out.append(mesh(f"Dot_{i}", (x0 + (x1 - x0) * f, 0.01, z0 + (z1 - z0) * f), (0.28, 0.012, 0.28),
                        material, kind="Cylinder", shadows=False))
    return out


def stripes(name, center, size, yaw=0.0):
    """A hazard-striped patch of floor (the trap's strike zone)."""
    w, d = size
    n = max(2, int(w / 0.5))
    children = [mesh("Base", (0, 0.006, 0), (w, 0.01, d), "TrapStripeDark", shadows=False)]
    for i in range(n):
        x = -w / 2 + (i + 0.5) * w / n
        if i % 2 == 0:
            children.append(mesh(f"Stripe_{i}", (x, 0.012, 0), (w / n, 0.01, d), "TrapStripe", shadows=False))
    return {"name": name, "position": [center[0], 0.0, center[1]], "rotation": [0.0, yaw, 0.0], "children": children}


def button(name, x, z, colour, trap_path):
    """A floor button: a ringed pad whose cap sinks while the fighter stands on it."""
    return {
        "name": name, "layer": "Default", "position": [x, 0.0, z],
        "components": [
            {"type": "BoxCollider", "isTrigger": True, "center": [0.0, 0.6, 0.0], "size": [1.5, 1.2, 1.5]},
            {"type": "Animator", "controller": ANIM + "Button"},
            {"type": "TrapButton", "trapProxy": trap_path}],
        "children": [
            mesh("Ring", (0, 0.05, 0), (1.7, 0.05, 1.7), "TrapButtonRing", kind="Cylinder"),
            mesh("Cap", (0, 0.16, 0), (1.2, 0.08, 1.2), "Trap" + colour, kind="Cylinder"),
            mesh("Glow", (0, 0.012, 0), (2.3, 0.006, 2.3), "Trap" + colour + "Glow", kind="Cylinder", shadows=False)]}


def hammer(name, x, z, side, colour):
    """A giant mallet on a floor hinge at (x, z); it slams toward the arena's middle (side = +1:
    toward +x). Returns (node, the zone's centre)."""
    shaft = 4.6
    head = {"name": "Object001 (1)", "layer": TRAP_LAYER, "position": [0.0, shaft, 0.0],
            "components": [kinematic(), {"type": "BoxCollider", "size": [2.2, 1.3, 1.3]}, {"type": "TrapColliderProxy"}],
            "children": [mesh("Mesh", (0, 0, 0), (2.2, 1.3, 1.3), "TrapIron", layer=TRAP_LAYER),
                         mesh("BandA", (0.75, 0, 0), (0.2, 1.42, 1.42), "Trap" + colour, layer=TRAP_LAYER),
                         mesh("BandB", (-0.75, 0, 0), (0.2, 1.42, 1.42), "Trap" + colour, layer=TRAP_LAYER)]}
    trap = {"name": "HammerTrap", "layer": TRAP_LAYER, "position": [0.0, 0.75, 0.0],
            "components": [animator("Hammer"), {"type": "HammerTrap"}],
            "children": [mesh("Shaft", (0, shaft / 2, 0), (0.32, shaft / 2, 0.32), "TrapWood", kind="Cylinder", layer=TRAP_LAYER),
                         head,
                         {"name": "Point", "position": [0.0, shaft + 3.0, 0.0]}]}
    # the clip turns the hinge about its own z, falling toward -x; a mount turns it round to
    # fall toward +x (the clip writes the whole rotation of the hinge, so the yaw sits above it)
    mount = {"name": "Mount", "rotation": [0.0, 180.0 if side > 0 else 0.0, 0.0], "children": [trap]}
    base = mesh("Hinge", (0, 0.4, 0), (1.2, 0.8, 1.6), "TrapIron")
    node = {"name": name, "position": [x, 0.0, z], "children": [base, mount]}
    zone = (x + side * (shaft * 0.6), z)
    return node, zone


def bob(name, x, z, span, colour):
    """A wrecking ball hung from a gantry across z at (x, z), swinging along x over a lane of
    about `span`. Returns (node, the zone's centre)."""
    height, rope = 7.0, 5.6
    ball = {"name": "Ball", "layer": TRAP_LAYER, "position": [0.0, -rope, 0.0],
            "components": [{"type": "SphereCollider", "radius": 0.85}],
            "children": [mesh("Mesh", (0, 0, 0), (1.7, 1.7, 1.7), "TrapIron", kind="Sphere", layer=TRAP_LAYER),
                         mesh("Band", (0, 0, 0), (1.78, 0.3, 1.78), "Trap" + colour, kind="Cylinder", layer=TRAP_LAYER)]}
    trap = {"name": "BobTrap", "layer": TRAP_LAYER, "position": [0.0, height, 0.0],
            "components": [kinematic(), animator("Bob"), {"type": "BobTrap"}],
            "children": [mesh("Chain", (0, -rope / 2, 0), (0.12, rope / 2, 0.12), "TrapChain", kind="Cylinder", layer=TRAP_LAYER),
                         ball,
                         {"name": "point", "position": [0.0, 1.0, 0.0]}]}
    legs = [mesh(f"Leg_{i}", (0, height / 2, s * 1.4), (0.35, height, 0.35), "Trap" + colour) for i, s in enumerate((-1, 1))]
    beam = mesh("Beam", (0, height + 0.15, 0), (0.4, 0.4, 3.2), "TrapIron")
    node = {"name": name, "position": [x, 0.0, z], "children": legs + [beam, trap]}
    return node, (x, z)


def spikes(name, x, z, w, d):
    """A steel grate of w × d with spikes under it. Returns (node, the zone's centre)."""
    spikes_ = []
    nx, nz = max(2, int(w / 0.6)), max(2, int(d / 0.6))
    for i in range(nx):
        for j in range(nz):
            px = -w / 2 + (i + 0.5) * w / nx
            pz = -d / 2 + (j + 0.5) * d / nz
            spikes_.append(mesh(f"Spike_{i}_{j}", (px, 0.45, pz), (0.16, 0.9, 0.16), "TrapSteel",
                                rotation=(0.0, 45.0, 0.0), layer=TRAP_LAYER))
    trap = {"name": "StabTrap", "layer": TRAP_LAYER, "position": [0.0, SPIKE_DOWN, 0.0],
            "components": [kinematic(), animator("Spikes"), {"type": "StabTrap"},
                           {"type": "BoxCollider", "center": [0.0, 0.45, 0.0], "size": [w, 0.9, d]}],
            "children": spikes_}
    grate = [mesh("Grate", (0, 0.008, 0), (w + 0.2, 0.012, d + 0.2), "TrapGrate", shadows=False)]
    for i in range(nx):
        grate.append(mesh(f"Slot_{i}", (-w / 2 + (i + 0.5) * w / nx, 0.016, 0), (0.08, 0.01, d), "TrapStripeDark",
                          shadows=False))
    node = {"name": name, "position": [x, 0.0, z], "children": grate + [trap]}
    return node, (x, z)


def cannons(name, x, z, yaw, count, colour):
    """A battery of `count` cannons on a plinth at (x, z), barrels along yaw (degrees; 0 = +z).
    Returns (node, a point the volley crosses)."""
    guns = []
    for i in range(count):
        off = (i - (count - 1) / 2) * 1.2
        muzzle = {"name": "Muzzle", "position": [0.0, 0.0, 0.95], "components": [{"type": "TrapBulletProxy"}]}
        guns.append({"name": f"Cannon_{i}", "position": [off, 0.9, 0.0], "children": [
            mesh("Barrel", (0, 0, 0.25), (0.5, 0.7, 0.5), "TrapIron", rotation=(90.0, 0.0, 0.0), kind="Cylinder"),
            mesh("Ring", (0, 0, 0.85), (0.62, 0.12, 0.62), "Trap" + colour, rotation=(90.0, 0.0, 0.0), kind="Cylinder"),
            mesh("Breech", (0, 0, -0.45), (0.62, 0.62, 0.62), "TrapIron", kind="Sphere"),
            muzzle]})
    plinth = mesh("Plinth", (0, 0.3, 0), (count * 1.2 + 0.2, 0.6, 1.2), "Trap" + colour)
    trap = {"name": "CannonTrap", "position": [0.0, 0.0, 0.0], "components": [{"type": "CannonTrap"}],
            "children": guns}
    node = {"name": name, "position": [x, 0.0, z], "rotation": [0.0, yaw, 0.0], "children": [plinth, trap]}
    r = math.radians(yaw)
    return node, (x + math.sin(r) * 4.0, z + math.cos(r) * 4.0)


# warning colours, one per trap of an arena
COLOURS = {"Red": "#e8412c", "Amber": "#f5a623", "Violet": "#8e5bd8"}


def materials():
    base = {"TrapIron": "#3b3f4a", "TrapSteel": "#c9d1dc", "TrapWood": "#8a5a2e", "TrapChain": "#596170",
            "TrapGrate": "#6c7480", "TrapStripe": "#f4c20d", "TrapStripeDark": "#26282e", "TrapButtonRing": "#2f3340"}
    out = {n: {"color": c, "shader": "lit"} for n, c in base.items()}
    for n, c in COLOURS.items():
        out["Trap" + n] = {"color": c, "shader": "lit"}
        out["Trap" + n + "Glow"] = {"color": c + "66", "shader": "transparent"}
    return out
