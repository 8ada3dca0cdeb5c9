#!/usr/bin/env python3
"""Generates the thirty arenas, content/Prefab/Level/Level_1.json .. Level_30.json, and the
enemies' spawn root, content/Prefab/Env/SpawnRoot.json.

Each arena is a floor on the layer "Ground" hanging over the void, a "PlayerRoot" where the
fighter stands and an "EnemyRoot" holding one spawn marker per enemy (weapon and whether it may
walk). Arena 16 is the big one, as its camera start is higher and further back.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
import math

from content_lib import dumps, emit

# weapon names as the spawn markers spell them
# (every enemy holds one of the seven weapons: "None" is no spawn type and makes no enemy)
BAT, PLUNGER, GUN, BOW, SHIELD, CANNON, AXE = (
    "BaseBall", "Plunger", "Gun", "CrossBow", "Shield", "Cannon", "DoubleAxe")

# (floor width, floor depth, shape, enemies); an enemy is (weapon, x, z[, can move])
LEVELS = {
    1: (12, 14, "plain", [(BAT, 0, 3.5)]),
    2: (12, 14, "plain", [(PLUNGER, -2.5, 3.5), (BAT, 2.5, 3.5)]),
    3: (12, 14, "plain", [(BAT, 0, 4), (PLUNGER, -3, 2)]),
    4: (13, 14, "notched", [(PLUNGER, -2.5, 4), (BAT, 2.5, 4)]),
    5: (13, 15, "plain", [(GUN, 0, 5.5, False), (BAT, -3, 2.5), (PLUNGER, 3, 2.5)]),
    6: (13, 15, "bridge", [(BOW, 0, 5.5, False), (BAT, -2.5, 3)]),
    7: (13, 15, "plain", [(SHIELD, 0, 3.5), (PLUNGER, 3, 4.5)]),
    8: (14, 15, "notched", [(CANNON, 0, 6, False), (BAT, -3, 3), (BAT, 3, 3)]),
    9: (14, 15, "cross", [(GUN, -2.2, 5, False), (BOW, 2.2, 5, False), (PLUNGER, 0, 2.5)]),
    10: (14, 16, "plain", [(AXE, 0, 4.5)]),
    11: (13, 15, "bridge", [(BAT, -2, 3.5), (PLUNGER, 2, 3.5), (BAT, 0, 5.5)]),
    12: (14, 15, "plain", [(SHIELD, -2.5, 3), (SHIELD, 2.5, 3), (GUN, 0, 6, False)]),
    13: (14, 16, "notched", [(BOW, -4, 6, False), (BOW, 4, 6, False), (BAT, 0, 3)]),
    14: (14, 16, "cross", [(CANNON, -2, 6, False), (PLUNGER, 0, 3), (PLUNGER, 3, 4)]),
    15: (14, 16, "plain", [(GUN, -3, 5), (GUN, 3, 5), (SHIELD, 0, 3)]),
    16: (20, 22, "plain", [(BAT, -5, 4), (BAT, 5, 4), (PLUNGER, -2, 7), (PLUNGER, 2, 7), (GUN, 0, 9, False)]),
    17: (14, 16, "bridge", [(AXE, 0, 5), (BAT, -3, 3)]),
    18: (14, 16, "notched", [(SHIELD, 0, 3), (BOW, -3.5, 6, False), (GUN, 3.5, 6, False)]),
    19: (15, 16, "cross", [(CANNON, 0, 6.5, False), (BAT, -3, 3.5), (SHIELD, 3, 3.5)]),
    20: (15, 16, "plain", [(AXE, 0, 5), (PLUNGER, -3.5, 3.5), (PLUNGER, 3.5, 3.5)]),
    21: (14, 16, "bridge", [(GUN, -3, 6, False), (GUN, 3, 6, False), (BAT, 0, 3)]),
    22: (15, 16, "notched", [(SHIELD, -3, 3), (SHIELD, 3, 3), (BOW, 0, 6.5, False)]),
    23: (15, 17, "cross", [(BAT, -4, 4), (BAT, 4, 4), (CANNON, 0, 7, False), (PLUNGER, 0, 3)]),
    24: (15, 16, "plain", [(PLUNGER, -4, 3), (PLUNGER, 4, 3), (GUN, -2, 6.5), (GUN, 2, 6.5)]),
    25: (15, 17, "bridge", [(AXE, 0, 5.5), (SHIELD, -3.5, 3.5), (SHIELD, 3.5, 3.5)]),
    26: (15, 17, "notched", [(CANNON, -4.5, 7, False), (CANNON, 4.5, 7, False), (BAT, 0, 3.5)]),
    27: (16, 17, "cross", [(BOW, -2.6, 6.5, False), (BOW, 2.6, 6.5, False), (PLUNGER, 0, 3), (SHIELD, 0, 5)]),
    28: (16, 17, "plain", [(GUN, -4, 6), (GUN, 4, 6), (BAT, -2, 3), (BAT, 2, 3)]),
    29: (16, 17, "bridge", [(AXE, -3, 5), (AXE, 3, 5)]),
    30: (16, 18, "notched", [(AXE, 0, 6.5), (SHIELD, -4, 4), (SHIELD, 4, 4), (CANNON, 0, 8.5, False)]),
}

FLOOR_THICKNESS = 1.0
# the palette steps through four floor colours so arenas in a row look apart
FLOOR_MATERIALS = ["Materials/FloorMint", "Materials/FloorSand", "Materials/FloorSky", "Materials/FloorRose"]


def box(name, center, size, material, layer="Ground"):
    """A static box: the collider on the node, the drawn unit cube on a scaled child."""
    return {
        "name": name,
        "layer": layer,
        "position": list(center),
        "components": [{"type": "BoxCollider", "size": list(size)}],
        "children": [{
            "name": "Mesh",
            "layer": layer,
            "scale": list(size),
            "components": [{"type": "MeshFilter", "mesh": "Box"}, {"type": "MeshRenderer", "material": material}],
        }],
    }


def floor_pieces(w, d, shape, material):
    """Boxes whose top faces are at y = 0 and make the arena's floor."""
    y = -FLOOR_THICKNESS / 2
    t = FLOOR_THICKNESS
    if shape == "plain":
        return [box("Floor", (0, y, 0), (w, t, d), material)]
    if shape == "notched":
        # the two front corners are cut away: a careless stroke there ends the fight
        cut = w * 0.25
        return [
            box("Floor", (0, y, 1.5), (w, t, d - 3), material),
            box("FloorFront", (0, y, -d / 2 + 1.5), (w - 2 * cut, t, 3), material),
        ]
    if shape == "bridge":
        # two platforms joined by a narrow bridge
        front = d * 0.4
        back = d * 0.4
        bridge = d - front - back
        return [
            box("FloorFront", (0, y, -d / 2 + front / 2), (w, t, front), material),
            box("Bridge", (0, y, -d / 2 + front + bridge / 2), (w * 0.35, t, bridge + 0.02), material),
            box("FloorBack", (0, y, d / 2 - back / 2), (w, t, back), material),
        ]
    if shape == "cross":
        return [
            box("FloorLong", (0, y, 0), (w * 0.45, t, d), material),
            box("FloorWide", (0, y, 1.0), (w, t, d * 0.45), material),
        ]
    raise ValueError(shape)


def rim_posts(w, d):
    """Low posts at the corners: something to read depth by, never a wall to lean on."""
    posts = []
    for i, (x, z) in enumerate([(-w / 2 + 0.4, -d / 2 + 0.4), (w / 2 - 0.4, -d / 2 + 0.4),
                                (-w / 2 + 0.4, d / 2 - 0.4), (w / 2 - 0.4, d / 2 - 0.4)]):
        posts.append(box(f"Post_{i}", (x, 0.35, z), (0.5, 0.7, 0.5), "Materials/Post", layer="Default"))
    return posts


def on_floor(pieces, x, z, margin=0.5):
    """Whether (x, z) lies on a floor piece, at least `margin` from its edges."""
    for p in pieces:
        cx, _, cz = p["position"]
        sx, _, sz = p["components"][0]["size"]
        if abs(x - cx) <= sx / 2 - margin and abs(z - cz) <= sz / 2 - margin:
            return True
    return False


def enemy_markers(enemies):
    markers = []
    for i, e in enumerate(enemies):
        weapon, x, z = e[0], e[1], e[2]
        can_move = e[3] if len(e) > 3 else True
        # enemies face the fighter, who stands on the near side (-z)
        yaw = math.degrees(math.atan2(-x, -z - 4.0))
        markers.append({
            "name": f"Enemy_{i + 1}",
            "position": [x, 0.0, z],
            "rotation": [0.0, yaw, 0.0],
            "components": [{"type": "EnemyCreate", "EnemyWeaponType": weapon, "IsCanMove": can_move}],
        })
    return markers


def arena(number):
    w, d, shape, enemies = LEVELS[number]
    material = FLOOR_MATERIALS[(number - 1) % len(FLOOR_MATERIALS)]
    pieces = floor_pieces(w, d, shape, material)
    for e in enemies:
        # an enemy spawned over the void falls and dies before the battle starts
        if not on_floor(pieces, e[1], e[2]):
            raise ValueError(f"arena {number}: the {e[0]} at ({e[1]}, {e[2]}) stands off the floor")
    player_z = -d / 2 + 3.0
    children = [{"name": "Ground", "children": pieces}]
    if shape in ("plain", "cross"):
        children.append({"name": "Decor", "children": rim_posts(w, d)})
    children.append({"name": "PlayerRoot", "position": [0.0, 0.0, player_z]})
    children.append({"name": "EnemyRoot", "children": enemy_markers(enemies)})
    return {"name": f"Level_{number}", "children": children}


def materials():
    colours = {
        "FloorMint": "#8fd3c1", "FloorSand": "#e8cf9a", "FloorSky": "#a9c8ee", "FloorRose": "#eab0b8",
        "Post": "#5b6475",
    }
    return {f"content/Materials/{n}.json": dumps({"color": c, "shader": "lit"}) for n, c in colours.items()}


def spawn_root():
    """The enemy manager creates enemies only while this root has children; where enemies stand
    comes from the arenas' markers."""
    points = [{"name": f"SpawnPoint_{i + 1}", "position": [float(x), 0.0, 4.0]} for i, x in enumerate((-3, 0, 3))]
    return {"name": "SpawnRoot", "children": points}


def main():
    files = {f"content/Prefab/Level/Level_{n}.json": dumps(arena(n)) for n in LEVELS}
    files["content/Prefab/Env/SpawnRoot.json"] = dumps(spawn_root())
    files.update(materials())
    emit(files)


if __name__ == "__main__":
    main()
