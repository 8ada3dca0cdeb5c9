#!/usr/bin/env python3
"""Generates the boss: content/Prefab/Role/EnemyBoss.json and its material.

The boss is the enemy's build (tools/gen_fighters.py) a fifth larger, in purple, with a double
axe in each hand instead of a weapon holder: each axe is a light body of its own on the layer
"EnemyWeapon" (which never collides with enemies, so it cannot strike its owner), tied to the
hand by a fixed joint that does not break, with a BossCollider that reports the grabbable bodies
it strikes; the root's BossWeaponProxy lists both axes. The boss has no WeaponProxy.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
import weapon_holder as wh
from content_lib import dumps, emit
from gen_fighters import Build

SCALE = 1.2
AXE_MASS = 0.05  # kg at scale 1, like an enemy's weapon holder: light enough not to pull the arms
AXE_LAYER = "EnemyWeapon"
PURPLE = "#8d45f8"


def axe_rotation(left):
    # Held like a melee weapon, standing up from the fist and leaning back and out to its side.
    out = wh.HOLD_OUTWARD if left else -wh.HOLD_OUTWARD
    q = wh._mul(wh._axis(out, (0, 0, 1)), wh._axis(-90.0 - wh.HOLD_LEAN_BACK, (1, 0, 0)))
    return [round(c, 6) for c in q]


def axe(hand_path, left, s):
    parts = [dict(wh.scale_node(p, s), layer=AXE_LAYER) for p in wh.double_axe()]
    return {"name": "DoubleAxe", "layer": AXE_LAYER, "position": wh.scaled(wh.GLOVE_CENTRE, s),
            "rotation": axe_rotation(left),
            "components": [
                {"type": "Rigidbody", "mass": AXE_MASS * s ** 3, "drag": 2.0, "angularDrag": 0.05},
                {"type": "BoxCollider", "center": wh.scaled((0, 0, 0.6), s), "size": wh.scaled((1.0, 0.12, 1.46), s)},
                {"type": "FixedJoint", "connectedBody": hand_path},
                {"type": "BossCollider"}],
            "children": parts}


class Boss(Build):
    def weapon_mount(self, nodes, layer, held):
        paths = []
        for hand in ("RightHand", "LeftHand"):
            nodes[hand]["children"].append(axe(self.paths[hand], hand == "LeftHand", self.s))
            paths.append(self.paths[hand] + "/DoubleAxe")
        return {"type": "BossWeaponProxy", "weaponList": paths}

    def part_node(self, part, parent_pivot, path):
        # The parts weigh SCALE³ as much as the enemy's: the joint drives that hold the body up
        # grow with them, or the boss crouches under its own weight.
        node = super().part_node(part, parent_pivot, path)
        for c in node["components"]:
            for key in ("angularXDrive", "angularYZDrive"):
                if key in c:
                    c[key] = dict(c[key], positionSpring=c[key]["positionSpring"] * self.s ** 3)
        return node


BOSS = Boss("EnemyBoss", SCALE, {"bar": [0.62, 0.3, 0.98, 1.0], "shorts": "Materials/ShortsDark",
                                  "fist": "Materials/EnemyFist"}, "Enemy", "Materials/EnemyBoss", is_player=False)


def main():
    files = {"content/Prefab/Role/EnemyBoss.json": dumps(BOSS.template()),
             "content/Materials/EnemyBoss.json": dumps({"color": PURPLE, "shader": "lit"})}
    emit(files)


if __name__ == "__main__":
    main()
