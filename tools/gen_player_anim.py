#!/usr/bin/env python3
"""Generates the fighter's animated stand-in for its skills: content/Prefab/Role/PlayerAnim.json,
its animation controller content/Anim/Player/PlayerAnim.json and the clips
content/Anim/Player/Idle.json, Skill1.json, Skill2.json, Skill3.json.

The model is the fighter's own body without physics: the same parts at the same pivots, drawn by
the same skin, gloves, eyes and shorts (built from tools/gen_fighters.py's tables, so the two
cannot drift apart). Its child "char" holds the animator; the clips turn the joints about the
pivots the ragdoll bends at. Each clip calls PlayerAnimCallBack with "ATK" at the blow and
"Complete" at its end:
- Skill1 (triangle): a rising uppercut, crouch and leap with the right glove thrown overhead;
- Skill2 (downward triangle): a ground slam, both gloves raised in a hop and hammered down ahead;
- Skill3 (circle): a whirl, arms out and two full turns.
Hit volumes (trigger spheres with a TriggerProxy, on "PlayerWeapon", which meets "Enemy"): slot 0
round the body and up in front (the uppercut and the whirl), slot 1 unused, slot 2 on the ground
1.7 units ahead where the slam lands.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
from content_lib import dumps, emit
from gen_fighters import NODE_NAMES, PARTS, PLAYER, SKIN, Build, scaled, sub

ANIM_DIR = "Anim/Player"
VOLUME_LAYER = "PlayerWeapon"
# slot: (centre above the feet, radius); slot 1 is never shown
VOLUMES = [((0.0, 1.4, 0.35), 1.75), ((0.0, 1.2, 0.0), 0.5), ((0.0, 0.6, 1.7), 1.35)]

ARM_R, ARM_L = "UpperRightArm", "UpperLeftArm"
FORE_R, FORE_L = "LowerRightArm", "LowerLeftArm"


class AnimBuild:
    """The node tree of the stand-in, with the path of every part from "char"."""

    def __init__(self):
        self.paths = {}  # part -> path from the template root ("char/...")
        self.rel = {}    # part -> path from "char" (the clips' paths)

    def part(self, name, parent):
        by_name = {p[0]: p for p in PARTS}
        pivot = by_name[name][2]
        parent_pivot = (0.0, 0.0, 0.0) if parent is None else by_name[parent][2]
        node_name = NODE_NAMES[name]
        self.rel[name] = node_name if parent is None else self.rel[parent] + "/" + node_name
        self.paths[name] = "char/" + self.rel[name]
        return {"name": node_name, "position": sub(pivot, parent_pivot), "children": []}

    def skeleton(self):
        # Body and legs hang straight from the root (the ragdoll's "Bip001 Pelvis" is only a
        # grouping node at the same place).
        order = [(p[0], p[1]) for p in PARTS]
        nodes = {}
        for name, parent in order:
            nodes[name] = self.part(name, parent)
            if parent is not None:
                nodes[parent]["children"].append(nodes[name])
        return nodes

    def gloves(self, nodes):
        for hand in ("RightHand", "LeftHand"):
            nodes[hand]["children"].append({
                "name": "boxing", "position": scaled((0, -0.16, 0), 1.0),
                "children": [{"name": "Glove", "scale": [0.5] * 3,
                              "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                                             {"type": "MeshRenderer", "material": "Materials/Glove"}]}]})

    def skin(self):
        bones, meshes, offsets, sizes = [], [], [], []
        for name, (mesh, offset, size) in SKIN.items():
            bones.append(self.paths[name])
            meshes.append(mesh)
            offsets.append(list(offset))
            sizes.append(list(size))
        return {"name": "body01", "components": [{
            "type": "SkinnedMeshRenderer", "material": PLAYER.material, "bones": bones, "partMeshes": meshes,
            "partOffsets": offsets, "partSizes": sizes}]}

    def volumes(self):
        out = []
        for slot, (centre, radius) in enumerate(VOLUMES):
            out.append({"name": f"Skill{slot}", "layer": VOLUME_LAYER, "position": list(centre), "active": False,
                        "components": [{"type": "SphereCollider", "radius": radius, "isTrigger": True},
                                       {"type": "TriggerProxy"}]})
        return out

    def template(self):
        nodes = self.skeleton()
        self.gloves(nodes)
        # the eyes and shorts exactly as the fighter wears them
        face = Build("PlayerAnim", 1.0, PLAYER.skin, "Default", PLAYER.material)
        face.paths = {"Head": self.paths["Head"], "Root": self.paths["Root"]}
        face.face_and_shorts(nodes)
        char = {"name": "char",
                "components": [{"type": "Animator", "controller": ANIM_DIR + "/PlayerAnim"},
                               {"type": "AnimCallBack"}],
                "children": [self.skin(), nodes["Root"]] + self.volumes()}
        hands = [self.paths["LeftHand"] + "/boxing", self.paths["RightHand"] + "/boxing"]
        return {"name": "PlayerAnim",
                "components": [{"type": "PlayerAnimProxy",
                                "skillList": [f"char/Skill{i}" for i in range(len(VOLUMES))],
                                "boxList": hands}],
                "children": [char]}


# ---- the clips -------------------------------------------------------------------------------
# A pose: joint -> Euler degrees; "hips" -> offset of the root part from its rest; "turn" -> the
# whole model's turn about the vertical (degrees, on "char"). A joint not named is at rest.
# The arms hang along -y: a negative x turn swings one forward, a positive z turn lifts the right
# arm out to the side (the left arm mirrors with a negative z).
ROOT_PIVOT = [p for p in PARTS if p[0] == "Root"][0][2]
JOINTS = ["Body", "Head", ARM_R, FORE_R, ARM_L, FORE_L, "UpperRightLeg", "LowerRightLeg", "UpperLeftLeg",
          "LowerLeftLeg"]

REST = {}
GUARD = {ARM_R: (-35, 0, 10), FORE_R: (-80, 0, 0), ARM_L: (-35, 0, -10), FORE_L: (-80, 0, 0)}

UPPERCUT = [  # (time, pose)
    (0.0, dict(GUARD)),
    (0.12, {"hips": (0, -0.3, 0.1), "Body": (20, 0, 0), ARM_R: (30, 0, 15), FORE_R: (-110, 0, 0),
            ARM_L: (-40, 0, -10), FORE_L: (-90, 0, 0), "UpperRightLeg": (-50, 0, 0), "LowerRightLeg": (80, 0, 0),
            "UpperLeftLeg": (-50, 0, 0), "LowerLeftLeg": (80, 0, 0)}),
    (0.26, {"hips": (0, 0.85, 0.35), "Body": (-15, 0, 10), "Head": (-20, 0, 0), ARM_R: (-175, 0, 5),
            FORE_R: (-10, 0, 0), ARM_L: (20, 0, -35), FORE_L: (-30, 0, 0), "UpperRightLeg": (10, 0, 0),
            "UpperLeftLeg": (-60, 0, 0), "LowerLeftLeg": (90, 0, 0)}),
    (0.5, {"hips": (0, 0.95, 0.4), "Body": (-18, 0, 10), "Head": (-20, 0, 0), ARM_R: (-178, 0, 5),
            FORE_R: (-5, 0, 0), ARM_L: (25, 0, -40), FORE_L: (-30, 0, 0), "UpperRightLeg": (15, 0, 0),
            "UpperLeftLeg": (-65, 0, 0), "LowerLeftLeg": (95, 0, 0)}),
    (0.75, {"hips": (0, -0.15, 0.2), "Body": (10, 0, 0), ARM_R: (-40, 0, 10), FORE_R: (-70, 0, 0),
            ARM_L: (-35, 0, -10), FORE_L: (-80, 0, 0), "UpperRightLeg": (-30, 0, 0), "LowerRightLeg": (50, 0, 0),
            "UpperLeftLeg": (-30, 0, 0), "LowerLeftLeg": (50, 0, 0)}),
    (0.9, dict(GUARD)),
]
UPPERCUT_ATK = 0.22

SLAM = [
    (0.0, dict(GUARD)),
    (0.08, {"hips": (0, -0.25, 0), "Body": (15, 0, 0), ARM_R: (-120, 0, 20), ARM_L: (-120, 0, -20),
            "UpperRightLeg": (-45, 0, 0), "LowerRightLeg": (70, 0, 0), "UpperLeftLeg": (-45, 0, 0),
            "LowerLeftLeg": (70, 0, 0)}),
    (0.19, {"hips": (0, 1.1, 0.3), "Body": (-20, 0, 0), "Head": (-10, 0, 0), ARM_R: (-185, 0, 10),
           FORE_R: (-40, 0, 0), ARM_L: (-185, 0, -10), FORE_L: (-40, 0, 0), "UpperRightLeg": (-70, 0, 0),
           "LowerRightLeg": (100, 0, 0), "UpperLeftLeg": (-70, 0, 0), "LowerLeftLeg": (100, 0, 0)}),
    (0.26, {"hips": (0, -0.4, 0.6), "Body": (45, 0, 0), "Head": (-25, 0, 0), ARM_R: (-75, 0, 5),
            FORE_R: (0, 0, 0), ARM_L: (-75, 0, -5), FORE_L: (0, 0, 0), "UpperRightLeg": (-75, 0, 0),
            "LowerRightLeg": (110, 0, 0), "UpperLeftLeg": (-20, 0, 0), "LowerLeftLeg": (60, 0, 0)}),
    (0.6, {"hips": (0, -0.35, 0.6), "Body": (40, 0, 0), "Head": (-25, 0, 0), ARM_R: (-70, 0, 5),
           ARM_L: (-70, 0, -5), "UpperRightLeg": (-70, 0, 0), "LowerRightLeg": (100, 0, 0),
           "UpperLeftLeg": (-20, 0, 0), "LowerLeftLeg": (60, 0, 0)}),
    (0.85, dict(GUARD)),
]
SLAM_ATK = 0.26

ARMS_OUT = {ARM_R: (0, 0, 95), FORE_R: (0, 0, 0), ARM_L: (0, 0, -95), FORE_L: (0, 0, 0)}
WHIRL = [
    (0.0, dict(GUARD)),
    (0.12, {**ARMS_OUT, "hips": (0, -0.15, 0), "Body": (10, 0, 0), "turn": -30,
            "UpperRightLeg": (-25, 0, 0), "LowerRightLeg": (40, 0, 0), "UpperLeftLeg": (-25, 0, 0),
            "LowerLeftLeg": (40, 0, 0)}),
    (0.5, {**ARMS_OUT, "hips": (0, 0.35, 0), "Head": (-10, 0, 0), "turn": 360, "UpperRightLeg": (-20, 0, 5),
           "UpperLeftLeg": (-20, 0, -5)}),
    (0.88, {**ARMS_OUT, "hips": (0, 0.05, 0), "turn": 720, "UpperRightLeg": (-10, 0, 0),
            "UpperLeftLeg": (-10, 0, 0)}),
    (1.0, {**GUARD, "turn": 720}),
]
WHIRL_ATK = 0.12

IDLE = [(0.0, dict(GUARD))]


def clip(keys, atk, loop=False):
    length = keys[-1][0] if len(keys) > 1 else 1.0
    hips_path = NODE_NAMES["Root"]
    build = AnimBuild()
    build.skeleton()
    curves = []

    def curve(path, prop, values):
        curves.append({"path": path, "property": prop,
                       "keys": [{"time": t, "value": v} for t, v in values]})

    curve("", "euler", [(t, [0.0, float(p.get("turn", 0)), 0.0]) for t, p in keys])
    curve(hips_path, "position",
          [(t, [ROOT_PIVOT[i] + p.get("hips", (0, 0, 0))[i] for i in range(3)]) for t, p in keys])
    for joint in JOINTS:
        curve(build.rel[joint], "euler", [(t, [float(x) for x in p.get(joint, (0, 0, 0))]) for t, p in keys])
    out = {"length": length, "loop": loop, "curves": curves}
    if atk is not None:
        out["events"] = [{"time": atk, "method": "PlayerAnimCallBack", "text": "ATK"},
                         {"time": length, "method": "PlayerAnimCallBack", "text": "Complete"}]
    return out


def controller():
    states = [{"name": "Idle", "clip": ANIM_DIR + "/Idle"}]
    transitions = []
    for n in (1, 2, 3):
        states.append({"name": f"Skill{n}", "clip": f"{ANIM_DIR}/Skill{n}"})
        transitions.append({"from": "*", "to": f"Skill{n}", "trigger": f"Skill{n}"})
    return {"defaultState": "Idle", "triggers": ["Skill1", "Skill2", "Skill3"], "states": states,
            "transitions": transitions}


def main():
    base = f"content/{ANIM_DIR}/"
    files = {
        "content/Prefab/Role/PlayerAnim.json": dumps(AnimBuild().template()),
        base + "PlayerAnim.json": dumps(controller()),
        base + "Idle.json": dumps(clip(IDLE, None, loop=True)),
        base + "Skill1.json": dumps(clip(UPPERCUT, UPPERCUT_ATK)),
        base + "Skill2.json": dumps(clip(SLAM, SLAM_ATK)),
        base + "Skill3.json": dumps(clip(WHIRL, WHIRL_ATK)),
    }
    emit(files)


if __name__ == "__main__":
    main()
