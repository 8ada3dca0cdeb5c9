#!/usr/bin/env python3
"""Generates the projectiles of folder "Bullet": content/Prefab/Bullet/*.json and their materials.

Six templates: the enemies' "bullet_Gun", "bullet_Arrow" and "bullet_Cannon", the fighter's
"bullet_Gun_Player" and "bullet_Arrow_Player", and the cannon traps' "bulletTrap". Each is one
rigid body with one collider centred on its origin (so the physics sweeps it against tunnelling)
and a "Trail" child with an additive trail. Its +z is the way it flies: the arrow's head is at +z
and FlyPointFirst keeps it turned along its velocity.

Flights. A shot is one force over one 0.02 s physics step, grown with the distance to the target
(force = strength x distance / unit), so its speed grows with the distance and the time it
takes to reach the target is the same at every range: time = unit x mass / (strength x 0.02).
The masses below set that time; docs/bullets.md gives the figures. A gun's shot leaves along the
line from the shooter's body to the muzzle, which climbs (the gun is held at the shoulder): its
0.68 s of flight lets gravity bring it down onto the target across the gunman's reach.
The enemies' shots fly on the layer "Bullet" (which passes through enemies, so a shot never
strikes its own shooter); the fighter's and the traps' on "PlayerBullet" (through the fighter).
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
from content_lib import dumps, emit

ENEMY_LAYER, PLAYER_LAYER = "Bullet", "PlayerBullet"

# (template, layer, kind, mass kg, trail colour): the time to target follows from the mass.
#   enemy gun and cannon: 17 x m / (800 x 0.02) = 1.06 m s; enemy arrow: 17 x m / 40 = 0.425 m s
#   fighter's gun: 20 x m / (600 x 0.02) = 1.67 m s; fighter's arrow: 20 x m / 40 = 0.5 m s
#   trap: 1200 N for 0.02 s on m kg: 24 / m m/s
HOT = [1.0, 0.42, 0.12, 0.95]     # the enemies': red-hot
COOL = [0.3, 0.85, 1.0, 0.95]     # the fighter's: cyan, so a player tells whose shot it is
SMOKE = [0.55, 0.52, 0.5, 0.8]    # cannonballs leave grey smoke
BULLETS = [
    ("bullet_Gun", ENEMY_LAYER, "gun", 0.64, HOT),              # 0.68 s to its target
    ("bullet_Arrow", ENEMY_LAYER, "arrow", 0.8, HOT),           # 0.34 s
    ("bullet_Cannon", ENEMY_LAYER, "cannon", 0.35, SMOKE),      # 0.37 s
    ("bullet_Gun_Player", PLAYER_LAYER, "gun", 0.41, COOL),     # 0.68 s
    ("bullet_Arrow_Player", PLAYER_LAYER, "arrow", 0.7, COOL),  # 0.35 s
    ("bulletTrap", PLAYER_LAYER, "cannon", 1.2, SMOKE),         # 20 m/s, 13 units in its 0.65 s
]
DRAG = 0.05

MATERIALS = {
    "BulletSlug": ("#ffd23f", "unlit"),       # a bright slug that reads against any floor
    "BulletSlugPlayer": ("#8ff0ff", "unlit"),
    "ArrowShaft": ("#8a5a2e", "lit"),
    "ArrowHead": ("#d8dde6", "lit"),
    "ArrowFletch": ("#e8412c", "lit"),
    "ArrowFletchPlayer": ("#2f8cff", "lit"),
    "Cannonball": ("#2a2b30", "lit"),
    "CannonballShine": ("#6b6e78", "lit"),
}


def mesh(name, shape, position, scale, material, rotation=(0.0, 0.0, 0.0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": shape},
                           {"type": "MeshRenderer", "material": "Materials/" + material, "castShadows": False}]}


def trail(colour, width, time, z=0.0):
    return {"name": "Trail", "position": [0.0, 0.0, z],
            "components": [{"type": "TrailRenderer", "material": "Materials/Trail", "time": time,
                            "minVertexDistance": 0.05, "startWidth": width, "endWidth": 0.0,
                            "startColor": colour, "endColor": colour[:3] + [0.0], "blend": "Additive"}]}


def gun(player):
    # A stretched glowing slug: long along its flight so it reads as a shot, not a ball.
    slug = "BulletSlugPlayer" if player else "BulletSlug"
    return ([{"type": "SphereCollider", "radius": 0.12}],
            [mesh("Slug", "Capsule", (0, 0, 0), (0.16, 0.2, 0.16), slug, (90.0, 0.0, 0.0))],
            0.22, 0.18)


def arrow(player):
    # Shaft along z, a crossed diamond head at +z, crossed fletching at the back.
    fletch = "ArrowFletchPlayer" if player else "ArrowFletch"
    parts = [mesh("Shaft", "Cylinder", (0, 0, 0), (0.05, 0.42, 0.05), "ArrowShaft", (90.0, 0.0, 0.0))]
    for name, rot in (("HeadFlat", (0.0, 45.0, 0.0)), ("HeadUp", (0.0, 45.0, 90.0))):
        parts.append(mesh(name, "Box", (0, 0, 0.44), (0.13, 0.03, 0.13), "ArrowHead", rot))
    for name, scale in (("FletchFlat", (0.22, 0.015, 0.2)), ("FletchUp", (0.015, 0.22, 0.2))):
        parts.append(mesh(name, "Box", (0, 0, -0.34), scale, fletch))
    return ([{"type": "CapsuleCollider", "radius": 0.06, "height": 0.95, "direction": 2}], parts, 0.12, 0.22)


def cannonball(player):
    parts = [mesh("Ball", "Sphere", (0, 0, 0), (0.5, 0.5, 0.5), "Cannonball"),
             mesh("Shine", "Sphere", (0.09, 0.12, 0.09), (0.16, 0.16, 0.16), "CannonballShine")]
    return ([{"type": "SphereCollider", "radius": 0.25}], parts, 0.45, 0.35)


KINDS = {"gun": gun, "arrow": arrow, "cannon": cannonball}


def bullet(name, layer, kind, mass, colour):
    colliders, parts, width, time = KINDS[kind](layer == PLAYER_LAYER)
    body = {"type": "Rigidbody", "mass": mass, "drag": DRAG, "angularDrag": 0.05, "isKinematic": True}
    components = [body] + colliders + [{"type": "ColliderCheck"}]
    if kind == "arrow":
        components.append({"type": "FlyPointFirst"})
    for part in parts:
        part["layer"] = layer
    tr = trail(colour, width, time, -0.35 if kind == "arrow" else 0.0)
    tr["layer"] = layer
    return {"name": name, "layer": layer, "active": False, "components": components,
            "children": [{"name": "Mesh", "layer": layer, "children": parts}, tr]}


def main():
    files = {f"content/Prefab/Bullet/{b[0]}.json": dumps(bullet(*b)) for b in BULLETS}
    files.update({f"content/Materials/{n}.json": dumps({"color": c, "shader": s}) for n, (c, s) in MATERIALS.items()})
    emit(files)


if __name__ == "__main__":
    main()
