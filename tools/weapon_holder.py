"""The weapon holder a fighting character holds in its right hand, as a template node.

`holder(hand, layer)` returns the node to hang under the hand's node (layer: "PlayerWeapon" for
the fighter, "EnemyWeapon" for an enemy: neither collides with its owner's own body): a light rigid body with a
box collider, a fixed joint to the hand that breaks under a hard blow (BREAK_FORCE; the fighter
passes FIGHTER_BREAK_FORCE), a ColliderProxy, and one
weapon model (ColliderSize) per weapon type 1 to 7 among its direct children, all hidden until
the character is given its weapon. `materials()` returns the models' material files.

Frames: the holder sits at the glove's centre. Its +z is the weapon's axis, standing up from the
hanging hand and leaning back and out (HOLD_LEAN_BACK, HOLD_OUTWARD). Every model's grip is at the holder's origin.
The gun, the crossbow and the shield are turned within the holder so that their +z runs along
the forearm: they point ahead (the shield faces ahead) when the character holds its arm out to
aim or to block.
A model's box for the holder (centerPos, sizePos) is in the holder's frame; its own box (used
once it lies loose) in its own frame.
"""
import math

from content_lib import dumps

# The joint's break force (Bullet's threshold is this times the substep), measured on the
# fighter's build with this holder (docs/weapons.md): spawning at a marker and being given the
# weapon pulls 70 to 90 N for an instant; walking, punching, aiming and blocking pull less; a
# glove flung onto the weapon at 60 units/s or more pulls over 110 N; the fighter's own flings
# pull its holder far harder (they set the hand's speed).
BREAK_FORCE = 110.0          # N: an enemy's weapon is torn off by a flung glove, not by its own moves
FIGHTER_BREAK_FORCE = 600.0  # N: the fighter's weapon survives its flings; it loses it by a swap
HOLDER_MASS = 0.05  # kg: the lighter the holder, the less its owner's own moves pull on the joint
# A melee weapon at rest stands up from the hanging fist, leaning back and out as if on the
# shoulder: its whole length shows to the battle camera in front of and above an enemy facing
# the fighter, and it clears the character's own arm and head.
HOLD_LEAN_BACK = 20.0  # degrees from the vertical toward the character's back
HOLD_OUTWARD = 35.0    # degrees from the vertical toward the character's right
GLOVE_CENTRE = (0.0, -0.16, 0.0)  # from the hand's pivot, at scale 1

MATERIALS = {
    "WeaponWood": ("#c98a4b", "lit"),
    "WeaponWoodDark": ("#7b4a25", "lit"),
    "WeaponTape": ("#2b2b33", "lit"),
    "WeaponRubber": ("#e0312b", "lit"),
    "WeaponMetal": ("#aeb6c4", "lit"),
    "WeaponGunmetal": ("#3c4350", "lit"),
    "WeaponShield": ("#2f6fe0", "lit"),
    "WeaponGold": ("#f2c23a", "lit"),
    "WeaponIron": ("#26282e", "lit"),
    "WeaponString": ("#f1ead8", "lit"),
}


def part(name, mesh, position, scale, material, rotation=(0.0, 0.0, 0.0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": mesh},
                           {"type": "MeshRenderer", "material": "Materials/" + material}]}


def rod(name, z0, z1, diameter, material, x=0.0, y=0.0, mesh="Cylinder"):
    """A round bar along +z from z0 to z1 (the primitives stand along y, two units tall)."""
    return part(name, mesh, (x, y, (z0 + z1) / 2), (diameter, (z1 - z0) / 2, diameter), material, (90.0, 0.0, 0.0))


def bat():
    return [rod("Knob", -0.13, -0.08, 0.13, "WeaponWoodDark"),
            rod("Handle", -0.1, 0.55, 0.08, "WeaponWood"),
            rod("Tape", -0.1, 0.16, 0.095, "WeaponTape"),
            rod("Taper", 0.42, 0.82, 0.16, "WeaponWood", mesh="Capsule"),
            rod("Barrel", 0.6, 1.26, 0.25, "WeaponWood", mesh="Capsule")]


def plunger():
    return [rod("Stick", -0.1, 0.98, 0.08, "WeaponWood"),
            part("Cup", "Sphere", (0, 0, 1.06), (0.46, 0.46, 0.36), "WeaponRubber"),
            rod("Rim", 1.12, 1.17, 0.5, "WeaponRubber")]


def gun():
    # A chunky blaster: the grip in the fist, a long body and barrel ahead of it (the glove
    # hides the first 0.25), the muzzle at the barrel's end.
    return [part("Grip", "Box", (0, 0.0, 0.0), (0.12, 0.26, 0.14), "WeaponGunmetal", (-15.0, 0.0, 0.0)),
            part("Body", "Box", (0, 0.16, 0.22), (0.16, 0.2, 0.72), "WeaponGunmetal"),
            part("Stripe", "Box", (0, 0.16, 0.3), (0.165, 0.06, 0.4), "WeaponRubber"),
            rod("Barrel", 0.55, 0.98, 0.12, "WeaponMetal", y=0.17),
            rod("Tip", 0.94, 1.0, 0.15, "WeaponGunmetal", y=0.17),
            part("Sight", "Box", (0, 0.28, 0.5), (0.04, 0.06, 0.06), "WeaponMetal")]


def crossbow():
    return [part("Stock", "Box", (0, 0.06, 0.22), (0.1, 0.1, 0.76), "WeaponWoodDark"),
            part("Grip", "Box", (0, -0.03, 0.0), (0.08, 0.18, 0.1), "WeaponWoodDark"),
            part("Bow", "Box", (0, 0.09, 0.56), (1.1, 0.06, 0.07), "WeaponWood"),
            part("BowTipL", "Box", (-0.55, 0.09, 0.49), (0.06, 0.06, 0.17), "WeaponWood"),
            part("BowTipR", "Box", (0.55, 0.09, 0.49), (0.06, 0.06, 0.17), "WeaponWood"),
            part("String", "Box", (0, 0.1, 0.41), (1.08, 0.02, 0.02), "WeaponString"),
            rod("Bolt", 0.1, 0.76, 0.03, "WeaponMetal", y=0.12)]


def shield():
    # A round shield held by its strap: its face looks along +z, which the aim turn points
    # ahead of a character holding its arms out (and down, flat under the fist, at rest).
    return [part("Rim", "Cylinder", (0, 0, 0.1), (1.12, 0.025, 1.12), "WeaponGold", (90.0, 0.0, 0.0)),
            part("Plate", "Cylinder", (0, 0, 0.11), (1.0, 0.03, 1.0), "WeaponShield", (90.0, 0.0, 0.0)),
            part("Band", "Box", (0, 0, 0.14), (0.82, 0.12, 0.02), "WeaponGold"),
            part("Boss", "Sphere", (0, 0, 0.15), (0.26, 0.26, 0.14), "WeaponGold")]


def cannon():
    # A little cannon barrel: a ball at the breech, a thick iron body narrowing to a flared
    # muzzle, gold rings; raised like a club.
    return [part("Cascabel", "Sphere", (0, 0, -0.12), (0.2, 0.2, 0.2), "WeaponIron"),
            rod("Breech", -0.08, 0.3, 0.38, "WeaponIron"),
            rod("Chase", 0.28, 0.78, 0.28, "WeaponIron"),
            rod("RingBack", 0.0, 0.07, 0.42, "WeaponGold"),
            rod("RingMid", 0.27, 0.33, 0.4, "WeaponGold"),
            rod("Muzzle", 0.74, 0.88, 0.38, "WeaponIron"),
            rod("RingMuzzle", 0.8, 0.84, 0.41, "WeaponGold"),
            rod("Bore", 0.86, 0.885, 0.2, "WeaponTape")]


def double_axe():
    return [rod("Haft", -0.12, 1.28, 0.09, "WeaponWoodDark"),
            rod("Grip", -0.12, 0.22, 0.105, "WeaponTape"),
            part("BladeL", "Box", (-0.25, 0, 1.06), (0.42, 0.05, 0.48), "WeaponMetal"),
            part("BladeR", "Box", (0.25, 0, 1.06), (0.42, 0.05, 0.48), "WeaponMetal"),
            part("EdgeL", "Cylinder", (-0.46, 0, 1.06), (0.1, 0.31, 0.03), "WeaponMetal", (90.0, 0.0, 0.0)),
            part("EdgeR", "Cylinder", (0.46, 0, 1.06), (0.1, 0.31, 0.03), "WeaponMetal", (90.0, 0.0, 0.0)),
            rod("Cap", 1.24, 1.34, 0.13, "WeaponGold")]


# type, node name, parts, holder box centre and size (holder frame), hits on contact, held by
# the hand, aimed (along the forearm), own box centre and size (model frame), muzzles
WEAPONS = [
    ("BaseBall", "Bat", bat, (0, 0, 0.56), (0.25, 0.25, 1.39), True, True, False, (0, 0, 0.56), (0.25, 0.25, 1.39), []),
    ("Plunger", "Plunger", plunger, (0, 0, 0.54), (0.46, 0.46, 1.28), True, True, False, (0, 0, 0.54),
     (0.5, 0.5, 1.28), []),
    ("Gun", "Gun", gun, (0, 0, 0), (0.14, 0.14, 0.16), False, True, True, (0, 0.12, 0.43), (0.16, 0.4, 1.14),
     [("BulletPos", (0, 0.17, 1.02))]),
    ("CrossBow", "CrossBow", crossbow, (0, 0, 0), (0.14, 0.14, 0.16), False, True, True, (0, 0.06, 0.33),
     (1.12, 0.2, 0.86), [("BulletPos", (0, 0.12, 0.8))]),
    # Turned in the holder, the shield blocks with its own box (no holder box).
    ("Shield", "Shield", shield, (0, 0, 0), (0, 0, 0), False, True, True, (0, 0, 0.12), (1.12, 1.12, 0.08), []),
    ("Cannon", "Cannon", cannon, (0, 0, 0.37), (0.4, 0.4, 1.05), False, True, False, (0, 0, 0.37),
     (0.42, 0.42, 1.05), []),
    ("DoubleAxe", "DoubleAxe", double_axe, (0, 0, 0.6), (1.0, 0.12, 1.46), True, True, False, (0, 0, 0.6),
     (1.0, 0.12, 1.46), []),
]


# Quaternions (x, y, z, w) in the engine's convention: Euler degrees applied z, then x, then y.
def _mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def _axis(degrees, axis):
    h = math.radians(degrees) / 2
    return tuple(c * math.sin(h) for c in axis) + (math.cos(h),)


def euler(x, y, z):
    return _mul(_mul(_axis(y, (0, 1, 0)), _axis(x, (1, 0, 0))), _axis(z, (0, 0, 1)))


def inverse(q):
    return (-q[0], -q[1], -q[2], q[3])


HOLD = _mul(_axis(-HOLD_OUTWARD, (0, 0, 1)), _axis(-90.0 - HOLD_LEAN_BACK, (1, 0, 0)))
# The aimed models' turn in the holder: their +z goes down the hanging forearm (the hand's -y).
AIM = _mul(inverse(HOLD), euler(90.0, 0.0, 0.0))


def scaled(v, s):
    return [float(x) * s for x in v]


def scale_node(node, s):
    node = dict(node)
    node["position"] = scaled(node["position"], s)
    node["scale"] = scaled(node["scale"], s)
    return node


def model(entry, layer, s):
    kind, name, parts, centre, size, reach, connect, aimed, own_centre, own_size, muzzles = entry
    children = [dict(scale_node(p, s), layer=layer) for p in parts()]
    children += [{"name": m, "layer": layer, "position": scaled(at, s)} for m, at in muzzles]
    # The holder's box is in the holder's frame: an aimed model keeps it to the grip, and its
    # barrel's length is left to its own box once it lies loose.
    node = {"name": name, "layer": layer, "active": False,
            "components": [
                {"type": "ColliderSize", "EnemyWeaponType": kind, "centerPos": scaled(centre, s),
                 "sizePos": scaled(size, s), "isCanReach": reach, "isConnect": connect},
                {"type": "BoxCollider", "enabled": False, "center": scaled(own_centre, s), "size": scaled(own_size, s)}],
            "children": children}
    if aimed:
        node["rotation"] = [round(c, 6) for c in AIM]
    return node


def holder(hand, layer, scale=1.0, name="WeaponHolder", active=True, break_force=BREAK_FORCE):
    """The holder node for the hand at template path `hand`, its parts on `layer`."""
    s = scale
    return {
        "name": name, "layer": layer, "active": active,
        "position": scaled(GLOVE_CENTRE, s), "rotation": [round(c, 6) for c in HOLD],
        "components": [
            {"type": "Rigidbody", "mass": HOLDER_MASS * s ** 3, "drag": 2.0, "angularDrag": 0.05},
            {"type": "BoxCollider", "center": [0.0, 0.0, 0.0], "size": scaled((0.12, 0.12, 0.12), s)},
            {"type": "FixedJoint", "connectedBody": hand, "breakForce": break_force * s ** 3},
            {"type": "ColliderProxy"}],
        "children": [model(w, layer, s) for w in WEAPONS],
    }


def materials():
    return {f"content/Materials/{n}.json": dumps({"color": c, "shader": k}) for n, (c, k) in MATERIALS.items()}
