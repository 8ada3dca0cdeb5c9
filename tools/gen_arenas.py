#!/usr/bin/env python3
"""Generates the thirty arenas, content/Prefab/Level/Level_1.json .. Level_30.json, and the
enemies' spawn root, content/Prefab/Env/SpawnRoot.json.

Each arena is a floor on the layer "Ground" hanging over the void, a "PlayerRoot" where the
fighter stands and an "EnemyRoot" holding one spawn marker per enemy (weapon and whether it may
walk), and what else the arena's design places: traps with their buttons (tools/traps.py), crates
and spinning fans. Arena 16 is the big one, as its camera start is higher and further back.
The plan table of docs/arenas.md is written from the same table, so the two never disagree.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
import math
import os

import traps
from content_lib import ROOT, dumps, emit

# weapon names as the spawn markers spell them
# (every enemy holds one of the seven weapons: "None" is no spawn type and makes no enemy)
BAT, PLUNGER, GUN, BOW, SHIELD, CANNON, AXE = (
    "BaseBall", "Plunger", "Gun", "CrossBow", "Shield", "Cannon", "DoubleAxe")

# One arena: floor (width, depth, shape), its enemies (weapon, x, z[, may walk]) and what else
# stands in it. The fighter starts at (0, START_Z[d]) with at least six units of floor around it,
# so the first stroke never throws it off; the enemies wait ahead (+z).
# Traps: ("hammer", hinge x, z, falls toward +1/-1 in x, button), ("bob", x, z, button),
# ("spikes", x, z, width, depth, button), ("cannon", x, z, yaw, cannons, button); a button is (x, z).
# crates: (x, z); spinners: (x, z) of spinning fans at the rim (decoration).
def A(w, d, shape, enemies, idea, traps=(), crates=(), spinners=()):
    return {"w": w, "d": d, "shape": shape, "enemies": enemies, "idea": idea, "traps": list(traps),
            "crates": list(crates), "spinners": list(spinners)}


LEVELS = {
    # ---- chapter 1: flinging, then one new kind at a time ----
    1: A(14, 18, "plain", [(BAT, 0, 3)], "one bat: fling the fighter at it"),
    2: A(14, 18, "plain", [(BAT, -2.5, 3), (BAT, 2.5, 3.5)], "two bats: strike one, then the other"),
    3: A(14, 18, "plain", [(PLUNGER, 0, 3.5)], "the plunger arrives alone"),
    4: A(14, 18, "notched", [(PLUNGER, -2.5, 3.5), (BAT, 2.5, 3)], "the front corners are gone: mind the edges"),
    5: A(14, 18, "plain", [(BAT, -3, 4), (BAT, 3, 4)], "crates to knock aside",
         crates=[(-1.5, 1.5), (1.5, 1.5), (0, 2.5)]),
    6: A(14, 18, "plain", [(SHIELD, 0, 3.5), (BAT, 3, 4.5)], "the shield: hit it from the side"),
    7: A(14, 18, "plain", [(GUN, 0, 6, False), (BAT, -3, 3)], "a gunman stands at the back",
         crates=[(2, 2)]),
    8: A(14, 18, "bridge", [(BOW, 0, 6.5, False), (PLUNGER, 0, 3)], "a crossbowman across a bridge"),
    9: A(15, 18, "plain", [(BAT, -1.5, 4), (BAT, 1.5, 4.5), (PLUNGER, 0, 6)],
         "the hammer: step on the button when they walk into its zone",
         traps=[("hammer", -4.5, 1.0, 1, (-3.5, -3.0))]),
    10: A(15, 18, "plain", [(AXE, 0, 5), (BAT, -3, 3)], "the boss closes the first chapter: lure it onto the hammer",
          traps=[("hammer", -4.5, 1.5, 1, (-3.5, -3.0))], spinners=[(-6.5, 8), (6.5, 8)]),
    # ---- chapter 2: traps and mixed kinds ----
    11: A(15, 18, "plain", [(BAT, -2, 4), (PLUNGER, 2, 4), (BAT, 0, 6)], "the bob swings across their path",
          traps=[("bob", 0, 1.0, (3.5, -3.0))]),
    12: A(15, 18, "plain", [(CANNON, 0, 7, False), (BAT, -3, 3), (BAT, 3, 3)], "a cannon behind crates",
          crates=[(-1.2, 5), (1.2, 5)]),
    13: A(15, 18, "plain", [(PLUNGER, -2, 3.5), (PLUNGER, 2, 3.5), (BAT, 0, 5)],
          "spikes stand up while the button is held",
          traps=[("spikes", 0, 1.2, 5, 2.4, (-3.5, -3.5))]),
    14: A(15, 18, "cross", [(GUN, -4.5, 2, False), (BOW, 4.5, 2, False), (SHIELD, 0, 4), (PLUNGER, 0, 6)],
          "a cross-shaped floor with shooters on its arms"),
    15: A(15, 18, "plain", [(BAT, -3, 3), (BAT, 3, 3), (PLUNGER, -1.5, 6), (PLUNGER, 1.5, 6)],
          "a cannon battery sweeps the lane",
          traps=[("cannon", -7.0, 4.5, 90, 3, (-3.5, -3.5))]),
    16: A(22, 26, "plain", [(BAT, -5, 4), (BAT, 5, 4), (PLUNGER, -2, 7), (PLUNGER, 2, 7), (GUN, 0, 10, False)],
          "the big arena: two traps, five enemies",
          traps=[("hammer", -9.0, 3.0, 1, (-4.0, -7.5)), ("spikes", 3.5, 3.0, 4, 3, (4.0, -7.5))],
          spinners=[(-10, 12), (10, 12)]),
    17: A(15, 18, "bridge", [(SHIELD, -1, 5.5), (SHIELD, 1, 6.5), (BAT, 0, 3)], "shields hold the bridge",
          spinners=[(-6.5, 8), (6.5, 8)]),
    18: A(15, 18, "notched", [(GUN, -3.5, 6, False), (GUN, 3.5, 6, False), (BAT, 0, 3.5)],
          "two gunmen and a bob between them",
          traps=[("bob", 0, 2.0, (-3.5, -3.0))]),
    19: A(15, 18, "cross", [(CANNON, 0, 7, False), (BAT, -1.5, 3.5), (SHIELD, 1.5, 4)],
          "spikes in front of a cannon",
          traps=[("spikes", 0, 2.0, 4, 2.4, (2.5, -4.5))]),
    20: A(15, 18, "plain", [(AXE, 0, 5.5), (PLUNGER, -3.5, 3.5), (PLUNGER, 3.5, 3.5), (BAT, -1.5, 7.5), (BAT, 1.5, 7.5)],
          "the boss again, with a hammer at its flank to use on it",
          traps=[("hammer", 5.5, 2.5, -1, (4.0, -3.5))], spinners=[(-6.5, 8), (6.5, 8)]),
    # ---- chapter 3: everything at once ----
    21: A(15, 19, "bridge", [(GUN, -3, 6.5, False), (GUN, 3, 6.5, False), (BAT, 0, 3.5)],
          "a battery fires across the bridge's far end",
          traps=[("cannon", 6.8, 5.5, -90, 3, (3.5, -3.5))]),
    22: A(16, 18, "notched", [(SHIELD, -3, 3.5), (SHIELD, 3, 3.5), (BOW, 0, 6.5, False), (BAT, 0, 4.5)],
          "shields walk over the spikes",
          traps=[("spikes", 0, 1.5, 6, 2.4, (-3.5, -4.0))], crates=[(-5, 5), (5, 5)]),
    23: A(16, 19, "cross", [(BAT, -4.5, 1.5), (BAT, 4.5, 1.5), (CANNON, 0, 7.5, False), (PLUNGER, 0, 3.5)],
          "a cannon at the end of the long arm, a bob before it",
          traps=[("bob", 0, 3.0, (2.0, -4.0))]),
    24: A(16, 18, "plain", [(PLUNGER, -4, 3), (PLUNGER, 4, 3), (GUN, -2, 6.5), (GUN, 2, 6.5), (BAT, 0, 8)],
          "four of them and a hammer",
          traps=[("hammer", -6.0, 3.0, 1, (-3.5, -3.5))], crates=[(0, 4.5)]),
    25: A(16, 21, "bridge", [(SHIELD, -3.5, 6.5), (BOW, 3.5, 7, False), (PLUNGER, 0, 4)],
          "a crossbow on the far platform, spikes on the bridge",
          traps=[("spikes", 0, 2.0, 3.5, 2.4, (3.5, -4.0))], spinners=[(-7, 9), (7, 9)]),
    26: A(16, 18, "notched", [(CANNON, -4.5, 7, False), (CANNON, 4.5, 7, False), (BAT, 0, 3.5), (BAT, -2, 5)],
          "two cannons, and a battery of our own",
          traps=[("cannon", 7.2, 3.5, -90, 3, (3.5, -3.0))], crates=[(-3, 4), (3, 4)]),
    27: A(16, 19, "cross", [(BOW, -5, 1.5, False), (BOW, 5, 1.5, False), (PLUNGER, 0, 3), (SHIELD, 0, 5.5), (BAT, -2, 7.5), (BAT, 2, 7.5)],
          "shooters on the arms, a hammer down the middle",
          traps=[("hammer", -3.5, 5.0, 1, (-2.5, -4.0))]),
    28: A(17, 19, "plain", [(GUN, -4, 6.5), (GUN, 4, 6.5), (BAT, -2, 3), (BAT, 2, 3), (PLUNGER, 0, 8)],
          "a bob and spikes: two buttons, two zones",
          traps=[("bob", -3.0, 4.5, (-4.0, -4.0)), ("spikes", 3.0, 2.0, 3.5, 2.4, (4.0, -4.0))],
          crates=[(0, 5.5)], spinners=[(-7.5, 9), (7.5, 9)]),
    29: A(16, 19, "bridge", [(SHIELD, -2, 6.5), (SHIELD, 2, 6.5), (GUN, -4, 8, False), (BOW, 4, 8, False), (PLUNGER, 0, 4)],
          "a fortress beyond the bridge",
          traps=[("cannon", -7.2, 6.5, 90, 4, (-3.5, -3.5))], crates=[(-1, 8.5), (1, 8.5)]),
    30: A(17, 20, "notched", [(AXE, 0, 6.5), (SHIELD, -4, 4), (SHIELD, 4, 4), (CANNON, 0, 8.8, False), (BAT, 0, 3.5), (BAT, -3, 7.5), (PLUNGER, 3, 7.5), (PLUNGER, -5.5, 6)],
          "the last boss, with every trap it has earned",
          traps=[("hammer", -4.5, 4.5, 1, (-4.0, -4.0)), ("bob", 3.5, 2.0, (4.0, -4.0))],
          spinners=[(-7.5, 9.5), (7.5, 9.5)]),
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


def start_z(d):
    """The fighter's start: six units from the near edge, the room one stroke needs."""
    return -d / 2 + 6.0


def enemy_markers(enemies, d):
    markers = []
    pz = start_z(d)
    for i, e in enumerate(enemies):
        weapon, x, z = e[0], e[1], e[2]
        can_move = e[3] if len(e) > 3 else True
        # enemies face the fighter's start
        yaw = math.degrees(math.atan2(-x, pz - z))
        markers.append({
            "name": f"Enemy_{i + 1}",
            "position": [x, 0.0, z],
            "rotation": [0.0, yaw, 0.0],
            "components": [{"type": "EnemyCreate", "EnemyWeaponType": weapon, "IsCanMove": can_move}],
        })
    return markers


def trap_group(i, plan):
    """Trap_i: the trap, its button, the dots between them, the striped zone and its "Reach" (an
    empty node scaled to the zone's footprint, which the autoplay bot reads)."""
    kind = plan[0]
    colour = list(traps.COLOURS)[i % len(traps.COLOURS)]
    name = f"Trap_{i + 1}"
    if kind == "hammer":
        _, x, z, toward, btn = plan
        piece, _ = traps.hammer("Hammer", x, z, toward, colour)
        zone, size, yaw = (x + toward * 4.0, z), (3.2, 2.8), 0.0
        path = "Hammer/Mount/HammerTrap"
    elif kind == "bob":
        _, x, z, btn = plan
        piece, _ = traps.bob("Bob", x, z, 6.8, colour)
        zone, size, yaw = (x, z), (6.8, 2.0), 0.0
        path = "Bob/BobTrap"
    elif kind == "spikes":
        _, x, z, w, d, btn = plan
        piece, _ = traps.spikes("Spikes", x, z, w, d)
        zone, size, yaw = (x, z), (w, d), 0.0
        path = "Spikes/StabTrap"
    elif kind == "cannon":
        _, x, z, heading, count, btn = plan
        piece, _ = traps.cannons("Battery", x, z, heading, count, colour)
        r = math.radians(heading)
        zone = (x + math.sin(r) * 5.0, z + math.cos(r) * 5.0)
        # the lane runs along the barrels: its length lies along x for a battery at a side edge
        size, yaw = (count * 1.2 + 0.6, 8.0), heading
        path = "Battery/CannonTrap"
    else:
        raise ValueError(kind)
    striped = traps.stripes("Zone", zone, size, yaw)
    reach = {"name": "Reach", "position": [zone[0], 0.0, zone[1]], "rotation": [0.0, yaw, 0.0],
             "scale": [size[0], 1.0, size[1]]}
    children = [piece, traps.button("Button", btn[0], btn[1], colour, f"Traps/{name}/{path}"),
                {"name": "Dots", "children": traps.dots(btn, zone, "Trap" + colour)}, striped, reach]
    return {"name": name, "children": children}


def fan(i, x, z):
    """A spinning fan on a post at the rim: something alive at the edge of the view."""
    blades = [traps.mesh(f"Blade_{k}", (0, 0, 0), (0.35, 2.2, 0.06), "FanBlade", rotation=(0.0, 0.0, 60.0 * k))
              for k in range(3)]
    rotor = {"name": "Rotor", "position": [0.0, 3.2, -0.3], "components": [{"type": "RotateProxy", "speed": 140.0}],
             "children": blades + [traps.mesh("Hub", (0, 0, 0), (0.4, 0.4, 0.3), "Post", kind="Sphere")]}
    post = traps.mesh("Post", (0, 1.6, 0), (0.25, 1.6, 0.25), "Post", kind="Cylinder")
    return {"name": f"Fan_{i + 1}", "position": [x, 0.0, z], "children": [post, rotor]}


def arena(number):
    a = LEVELS[number]
    w, d, shape = a["w"], a["d"], a["shape"]
    material = FLOOR_MATERIALS[(number - 1) % len(FLOOR_MATERIALS)]
    pieces = floor_pieces(w, d, shape, material)
    # an enemy spawned over the void falls and dies before the battle starts; a button or a crate
    # there cannot be used
    spots = [(f"the {e[0]}", e[1], e[2]) for e in a["enemies"]] + [("a crate", x, z) for x, z in a["crates"]]
    spots += [(f"the {t[0]}'s button", t[-1][0], t[-1][1]) for t in a["traps"]]
    spots.append(("the fighter", 0.0, start_z(d)))
    for what, x, z in spots:
        if not on_floor(pieces, x, z):
            raise ValueError(f"arena {number}: {what} at ({x}, {z}) stands off the floor")
    children = [{"name": "Ground", "children": pieces}]
    decor = rim_posts(w, d) if shape in ("plain", "cross") else []
    decor += [fan(i, x, z) for i, (x, z) in enumerate(a["spinners"])]
    if decor:
        children.append({"name": "Decor", "children": decor})
    if a["crates"]:
        children.append({"name": "Props", "children": [
            {"name": f"Crate_{i + 1}", "template": "Prefab/Env/Crate", "position": [x, 0.5, z]}
            for i, (x, z) in enumerate(a["crates"])]})
    if a["traps"]:
        children.append({"name": "Traps", "children": [trap_group(i, t) for i, t in enumerate(a["traps"])]})
    children.append({"name": "PlayerRoot", "position": [0.0, 0.0, start_z(d)]})
    children.append({"name": "EnemyRoot", "children": enemy_markers(a["enemies"], d)})
    return {"name": f"Level_{number}", "children": children}


# kinds as the plan names them
KIND_NAMES = {BAT: "bat", PLUNGER: "plunger", GUN: "gun", BOW: "crossbow", SHIELD: "shield", CANNON: "cannon",
              AXE: "boss"}
# kinds that walk with the shipped Enemy template today and so can always end an arena
MELEE = (BAT, PLUNGER)


def plan_rows():
    rows = []
    for n, a in LEVELS.items():
        counts = {}
        for e in a["enemies"]:
            label = KIND_NAMES[e[0]] + ("" if len(e) < 4 or e[3] else " (standing)")
            counts[label] = counts.get(label, 0) + 1
        enemies = ", ".join(f"{c} × {k}" if c > 1 else k for k, c in counts.items())
        trap_list = ", ".join({"hammer": "hammer", "bob": "bob", "spikes": "spikes", "cannon": "cannon battery"}[t[0]]
                              for t in a["traps"]) or "–"
        extras = []
        if a["crates"]:
            extras.append(f"{len(a['crates'])} crates")
        if a["spinners"]:
            extras.append("fans")
        rows.append(f"| {n} | {a['w']} × {a['d']} {a['shape']} | {enemies} | {trap_list} | "
                    f"{', '.join(extras) or '–'} | {a['idea']} |")
    return rows


def plan_doc():
    head = open(os.path.join(ROOT, "tools", "arenas_head.md"), encoding="utf-8").read()
    table = ["| Arena | Floor | Enemies | Traps | Props | Idea |", "|---|---|---|---|---|---|"] + plan_rows()
    return (head + "\n".join(table) + "\n").encode("utf-8")


def check_design():
    """What every arena must keep: a walking melee enemy (so the arena ends even where a kind
    is not made yet), room around the start, and enemies away from it."""
    for n, a in LEVELS.items():
        assert any(e[0] in MELEE and (len(e) < 4 or e[3]) for e in a["enemies"]), f"arena {n}: no walking melee enemy"
        pz = start_z(a["d"])
        for e in a["enemies"]:
            assert math.hypot(e[1], e[2] - pz) >= 4.0, f"arena {n}: an enemy starts next to the fighter"


def materials():
    colours = {
        "FloorMint": "#8fd3c1", "FloorSand": "#e8cf9a", "FloorSky": "#a9c8ee", "FloorRose": "#eab0b8",
        "Post": "#5b6475", "FanBlade": "#f2f2f2",
    }
    out = {f"content/Materials/{n}.json": dumps({"color": c, "shader": "lit"}) for n, c in colours.items()}
    out.update({f"content/Materials/{n}.json": dumps(m) for n, m in traps.materials().items()})
    return out


def spawn_root():
    """The enemy manager creates enemies only while this root has children; where enemies stand
    comes from the arenas' markers."""
    points = [{"name": f"SpawnPoint_{i + 1}", "position": [float(x), 0.0, 4.0]} for i, x in enumerate((-3, 0, 3))]
    return {"name": "SpawnRoot", "children": points}


def main():
    check_design()
    files = {f"content/Prefab/Level/Level_{n}.json": dumps(arena(n)) for n in LEVELS}
    files.update({f"content/{path}.json": dumps(v) for path, v in
                  ((traps.ANIM + k, v) for k, v in traps.anim_files().items())})
    files["docs/arenas.md"] = plan_doc()
    files["content/Prefab/Env/SpawnRoot.json"] = dumps(spawn_root())
    files.update(materials())
    emit(files)


if __name__ == "__main__":
    main()
