#!/usr/bin/env python3
"""Generates the fighter templates from the body's proportions: content/Prefab/Role/Player.json
and content/Prefab/Role/Enemy.json.

Every fighter is the same build: fifteen jointed parts in the ragdoll controller's order (a root
at the pelvis held upright against the world, a torso, a head, two-part arms with big round
gloves, two-part legs and feet), each a rigid body with one collider and a configurable joint
whose drives start at the controller's standing strengths. The enemy is the same build on the layer
"Enemy": orange skin, dark shorts, bare fists, a red health bar, no skill parts and no pick-up
sensor.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
import weapon_holder
from content_lib import dumps, emit

BALANCE, CORE, POSE = 5000.0, 1500.0, 500.0
# Every accepted drag step of a stroke sets the right glove's velocity to 100 units/s, up to once
# a frame, so each step gives the body the glove's mass times that in momentum. A light glove and
# a linear drag on every part make the fighter travel about as far as the stroke is long (half
# the screen's width: 2 to 3.5 units) and stop soon after the finger does, instead of gathering
# speed with every frame of the stroke (1.5 kg and no drag threw it 25 units).
GLOVE_MASS = 0.35
DRAG = 2.0
# A boxer's stance: the left foot a little ahead of the right. With the feet level the centre of
# mass is always ahead of or behind both, and step prediction would march the fighter on the
# spot; staggered, a still fighter's centre of mass lies between its feet.
STANCE = 0.08

# name, parent, pivot (standing pose, feet on y = 0, right is +x, forward +z), shape, collider
# centre from the pivot, size (box extents or (radius, height)), mass, drive, limits
# (low x, high x, y, z; None: free), mirrored (left arm: joint axes turned so poses mirror)
PARTS = [
    ("Root", None, (0, 1.10, 0), "Box", (0, 0.02, 0), (0.66, 0.32, 0.42), 8.0, BALANCE, None, False),
    ("Body", "Root", (0, 1.28, 0), "Box", (0, 0.31, 0), (0.86, 0.62, 0.50), 12.0, CORE, (-30, 40, 30, 25), False),
    ("Head", "Body", (0, 1.90, 0), "Sphere", (0, 0.25, 0), (0.27,), 3.0, POSE, (-40, 40, 50, 30), False),
    ("UpperRightArm", "Body", (0.62, 1.80, 0), "Capsule", (0, -0.17, 0), (0.12, 0.46), 1.6, POSE, (-150, 150, 80, 120), False),
    ("LowerRightArm", "UpperRightArm", (0.62, 1.46, 0), "Capsule", (0, -0.15, 0), (0.11, 0.42), 1.2, POSE, (-150, 30, 10, 10), False),
    ("UpperLeftArm", "Body", (-0.62, 1.80, 0), "Capsule", (0, -0.17, 0), (0.12, 0.46), 1.6, POSE, (-150, 150, 80, 120), True),
    ("LowerLeftArm", "UpperLeftArm", (-0.62, 1.46, 0), "Capsule", (0, -0.15, 0), (0.11, 0.42), 1.2, POSE, (-150, 30, 10, 10), True),
    ("UpperRightLeg", "Root", (0.22, 1.02, -STANCE), "Capsule", (0, -0.20, 0), (0.16, 0.56), 4.0, POSE, (-100, 60, 30, 40), False),
    ("LowerRightLeg", "UpperRightLeg", (0.22, 0.62, -STANCE), "Capsule", (0, -0.20, 0), (0.13, 0.52), 2.5, POSE, (-10, 150, 5, 5), False),
    ("UpperLeftLeg", "Root", (-0.22, 1.02, STANCE), "Capsule", (0, -0.20, 0), (0.16, 0.56), 4.0, POSE, (-100, 60, 30, 40), False),
    ("LowerLeftLeg", "UpperLeftLeg", (-0.22, 0.62, STANCE), "Capsule", (0, -0.20, 0), (0.13, 0.52), 2.5, POSE, (-10, 150, 5, 5), False),
    ("RightFoot", "LowerRightLeg", (0.22, 0.22, -STANCE), "Box", (0, -0.14, 0.06), (0.26, 0.16, 0.42), 1.5, POSE, (-40, 40, 20, 20), False),
    ("LeftFoot", "LowerLeftLeg", (-0.22, 0.22, STANCE), "Box", (0, -0.14, 0.06), (0.26, 0.16, 0.42), 1.5, POSE, (-40, 40, 20, 20), False),
    ("RightHand", "LowerRightArm", (0.62, 1.14, 0), "Sphere", (0, -0.16, 0), (0.22,), GLOVE_MASS, POSE, (-60, 60, 30, 30), False),
    ("LeftHand", "LowerLeftArm", (-0.62, 1.14, 0), "Sphere", (0, -0.16, 0), (0.22,), GLOVE_MASS, POSE, (-60, 60, 30, 30), True),
]

# The scene names of the parts: the rig's bone names, as the character code finds them.
NODE_NAMES = {
    "Root": "APR_Root", "Body": "APR_Body", "Head": "APR_Head",
    "UpperRightArm": "APR_UpperRightArm", "LowerRightArm": "APR_LowerRightArm", "RightHand": "Bip001 R Hand",
    "UpperLeftArm": "APR_UpperLeftArm", "LowerLeftArm": "APR_LowerLeftArm", "LeftHand": "Bip001 L Hand",
    "UpperRightLeg": "APR_UpperRightLeg", "LowerRightLeg": "APR_LowerRightLeg", "RightFoot": "APR_RightFoot",
    "UpperLeftLeg": "APR_UpperLeftLeg", "LowerLeftLeg": "APR_LowerLeftLeg", "LeftFoot": "APR_LeftFoot",
}

# How each part is drawn on the skin: mesh, offset from the pivot, size (metres, before scale).
SKIN = {
    "Root": ("Box", (0, 0.02, 0), (0.70, 0.34, 0.46)),
    "Body": ("Capsule", (0, 0.31, 0), (0.92, 0.70, 0.56)),
    "Head": ("Sphere", (0, 0.26, 0), (0.58, 0.58, 0.56)),
    "UpperRightArm": ("Capsule", (0, -0.17, 0), (0.26, 0.48, 0.26)),
    "LowerRightArm": ("Capsule", (0, -0.15, 0), (0.23, 0.44, 0.23)),
    "UpperLeftArm": ("Capsule", (0, -0.17, 0), (0.26, 0.48, 0.26)),
    "LowerLeftArm": ("Capsule", (0, -0.15, 0), (0.23, 0.44, 0.23)),
    "UpperRightLeg": ("Capsule", (0, -0.20, 0), (0.34, 0.58, 0.34)),
    "LowerRightLeg": ("Capsule", (0, -0.20, 0), (0.28, 0.54, 0.28)),
    "UpperLeftLeg": ("Capsule", (0, -0.20, 0), (0.34, 0.58, 0.34)),
    "LowerLeftLeg": ("Capsule", (0, -0.20, 0), (0.28, 0.54, 0.28)),
    "RightFoot": ("Box", (0, -0.14, 0.06), (0.28, 0.17, 0.44)),
    "LeftFoot": ("Box", (0, -0.14, 0.06), (0.28, 0.17, 0.44)),
}


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def scaled(v, s):
    return [x * s for x in v]


def drive(spring):
    # no maximumForce: the drives have no force cap (the default)
    return {"positionSpring": spring, "positionDamper": 0.0}


def collider(shape, center, size, s):
    if shape == "Box":
        return {"type": "BoxCollider", "center": scaled(center, s), "size": scaled(size, s)}
    if shape == "Sphere":
        return {"type": "SphereCollider", "center": scaled(center, s), "radius": size[0] * s}
    return {"type": "CapsuleCollider", "center": scaled(center, s), "radius": size[0] * s,
            "height": size[1] * s, "direction": 1}


def joint(parent, spring, limits, mirrored):
    j = {"type": "ConfigurableJoint"}
    if parent is None:
        # The root is held upright against the world; it moves freely.
        j.update({"xMotion": "Free", "yMotion": "Free", "zMotion": "Free",
                  "angularXMotion": "Free", "angularYMotion": "Free", "angularZMotion": "Free"})
    else:
        j["connectedBody"] = parent
        j.update({"xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
                  "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
                  "lowAngularXLimit": float(limits[0]), "highAngularXLimit": float(limits[1]),
                  "angularYLimit": float(limits[2]), "angularZLimit": float(limits[3])})
    if mirrored:
        # The left arm's frame is the right arm's mirrored, so the same poses swing it the same way.
        j["axis"] = [-1.0, 0.0, 0.0]
        j["secondaryAxis"] = [0.0, -1.0, 0.0]
    j["angularXDrive"] = drive(spring)
    j["angularYZDrive"] = drive(spring)
    return j


class Build:
    """One fighter: its proportions (scale), colours and layer."""

    def __init__(self, name, scale, skin, layer, material, is_player=True):
        self.name, self.s, self.skin, self.layer, self.material = name, scale, skin, layer, material
        # the fighter's own parts: big gloves with trails, the skill proxy, the pick-up sensor
        self.is_player = is_player
        self.paths = {}

    def part_node(self, part, parent_pivot, path):
        name, parent, pivot, shape, center, size, mass, spring, limits, mirrored = part
        node_name = NODE_NAMES[name]
        self.paths[name] = path + node_name
        components = [
            {"type": "Rigidbody", "mass": mass * self.s ** 3, "drag": DRAG, "angularDrag": 0.05},
            collider(shape, center, size, self.s),
            joint(None if parent is None else self.paths[parent], spring, limits, mirrored),
        ]
        return {"name": node_name, "layer": self.layer, "tag": "CanBeGrabbed",
                "position": scaled(sub(pivot, parent_pivot), self.s), "components": components, "children": []}

    def skeleton(self):
        """The parts nested as the rig nests its bones, under Root/Bip001."""
        by_name = {p[0]: p for p in PARTS}
        base = "Root/Bip001/"
        nodes = {}
        # Bip001 stands at the root's pivot, so the root part rests at its parent's origin.
        root = self.part_node(by_name["Root"], by_name["Root"][2], base)
        nodes["Root"] = root
        pelvis = {"name": "Bip001 Pelvis", "layer": self.layer, "children": []}
        root["children"].append({"name": "AnimRoot", "layer": self.layer, "position": [0.0, -1.10 * self.s, 0.0]})
        root["children"].append(pelvis)
        parent_node = {"Root": pelvis}
        parent_path = {"Root": base + "APR_Root/Bip001 Pelvis/"}
        for part in PARTS[1:]:
            name, parent = part[0], part[1]
            pivot_of_parent = by_name[parent][2]
            node = self.part_node(part, pivot_of_parent, parent_path[parent])
            parent_node[parent]["children"].append(node)
            nodes[name] = node
            parent_node[name] = node
            parent_path[name] = parent_path[parent] + node["name"] + "/"
        return root, nodes

    def gloves(self, nodes):
        # the fighter's gloves are big and red; an enemy's bare fists are dark
        for hand in ("RightHand", "LeftHand"):
            node = nodes[hand]
            node["components"].append({"type": "HandContact", "APR_Player": "", "Left": hand == "LeftHand"})
            if not self.is_player:
                # bare fists in the skin's colour: only the fighter wears gloves
                node["children"].append({
                    "name": "fist", "layer": self.layer, "position": scaled((0, -0.14, 0), self.s),
                    "scale": [0.34 * self.s] * 3,
                    "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                                   {"type": "MeshRenderer", "material": self.skin["fist"]}]})
                continue
            # The glove's node keeps scale 1, so the character code's glove sizes (1, or 2 with the
            # glove bonus) are its scale; the ball under it has the glove's size.
            node["children"].append({
                "name": "boxing", "layer": self.layer, "position": scaled((0, -0.16, 0), self.s),
                # the ball is drawn only (on "Default", so a skill can hide it with the skin)
                "children": [{"name": "Glove", "layer": "Default", "scale": [0.5 * self.s] * 3,
                              "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                                             {"type": "MeshRenderer", "material": "Materials/Glove"}]}]})
            # The glove trail of a fling; the skill proxy switches it on and off.
            node["children"].append({
                "name": "Trail", "layer": self.layer, "position": scaled((0, -0.16, 0), self.s),
                "components": [{"type": "TrailRenderer", "material": "Materials/Trail", "time": 0.25,
                                "minVertexDistance": 0.05, "startWidth": 0.42 * self.s, "endWidth": 0.0,
                                "startColor": self.skin["trail"], "endColor": self.skin["trail"][:3] + [0.0],
                                "emitting": False, "blend": "Additive"}]})
        for foot in ("RightFoot", "LeftFoot"):
            nodes[foot]["components"].append({"type": "FeetContact", "APR_Player": ""})

    def face_and_shorts(self, nodes):
        """Eyes on the head and shorts on the hips: drawn apart from the skin, in their own colours."""
        def part(name, mesh, position, scale, material):
            return {"name": name, "layer": "Default", "position": scaled(position, self.s), "scale": scaled(scale, self.s),
                    "components": [{"type": "MeshFilter", "mesh": mesh},
                                   {"type": "MeshRenderer", "material": material, "castShadows": False}]}
        face = {"name": "Face", "layer": "Default", "children": []}
        for side, x in (("L", -0.11), ("R", 0.11)):
            face["children"].append(part(f"Eye{side}", "Sphere", (x, 0.31, 0.22), (0.15, 0.17, 0.1), "Materials/Eye"))
            face["children"].append(part(f"Pupil{side}", "Sphere", (x, 0.31, 0.27), (0.075, 0.09, 0.05),
                                         "Materials/Pupil"))
            if not self.is_player:
                # a frown: the brows' inner ends low, so an enemy reads as one from across the arena
                brow = part(f"Brow{side}", "Box", (x, 0.41, 0.25), (0.17, 0.045, 0.05), "Materials/Pupil")
                brow["rotation"] = [0.0, 0.0, -22.0 if x < 0 else 22.0]
                face["children"].append(brow)
        nodes["Head"]["children"].append(face)
        nodes["Root"]["children"].append(part("Shorts", "Box", (0, -0.01, 0), (0.76, 0.36, 0.5), self.skin["shorts"]))
        self.paths["Face"] = self.paths["Head"] + "/Face"
        self.paths["Shorts"] = self.paths["Root"] + "/Shorts"

    def weapon_pick(self, nodes):
        nodes["Body"]["children"].append({
            "name": "WeaponPick", "layer": self.layer, "position": scaled((0, 0.3, 0.2), self.s),
            "components": [{"type": "SphereCollider", "radius": 0.7 * self.s, "isTrigger": True},
                           {"type": "TriggerWeapon"}]})

    def weapon_mount(self, nodes, layer, held):
        """The holder in the right hand and the root's WeaponProxy. Held (an enemy's, on
        "EnemyWeapon"): the holder is the character's own (colliderProxy); otherwise (the
        fighter's, on "PlayerWeapon") it is the hidden template the character copies each time
        it takes a weapon (weaponGO)."""
        force = weapon_holder.BREAK_FORCE if held else weapon_holder.FIGHTER_BREAK_FORCE
        node = weapon_holder.holder(self.paths["RightHand"], layer, self.s, name="Weapon", active=held,
                                    break_force=force)
        nodes["RightHand"]["children"].append(node)
        path = self.paths["RightHand"] + "/Weapon"
        if held:
            return {"type": "WeaponProxy", "colliderProxy": path}
        return {"type": "WeaponProxy", "weaponGO": path}

    def skin_renderer(self):
        bones, meshes, offsets, sizes = [], [], [], []
        for name, (mesh, offset, size) in SKIN.items():
            bones.append(self.paths[name])
            meshes.append(mesh)
            offsets.append(scaled(offset, self.s))
            sizes.append(scaled(size, self.s))
        return {"name": "body01", "layer": "Default", "components": [{
            "type": "SkinnedMeshRenderer", "material": self.material, "bones": bones, "partMeshes": meshes,
            "partOffsets": offsets, "partSizes": sizes}]}

    def health_bar(self):
        return {"name": "Blood", "layer": "Default", "position": [0.0, 2.9 * self.s, 0.0],
                "scale": [0.01, 0.01, 0.01], "active": False,
                "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                               {"type": "RectTransform", "sizeDelta": [150.0, 22.0]},
                               {"type": "LookCamera"}],
                "children": [
                    {"name": "imgBG", "components": [
                        {"type": "RectTransform", "anchorMin": [0.0, 0.0], "anchorMax": [1.0, 1.0],
                         "sizeDelta": [0.0, 0.0]},
                        {"type": "UiImage", "color": [0.1, 0.1, 0.14, 0.85]}]},
                    {"name": "imgFill", "components": [
                        {"type": "RectTransform", "anchorMin": [0.0, 0.0], "anchorMax": [1.0, 1.0],
                         "sizeDelta": [-6.0, -6.0]},
                        {"type": "UiImage", "color": self.skin["bar"], "fillMethod": "Horizontal",
                         "fillAmount": 1.0}]}]}

    def effect_strong(self):
        """The invulnerability bubble round the body, shown while the bonus lasts."""
        return {"name": "EffectStrong", "layer": "Default", "active": False,
                "position": scaled((0, 1.45, 0), self.s), "scale": [2.6 * self.s, 3.2 * self.s, 2.6 * self.s],
                "components": [{"type": "MeshFilter", "mesh": "Sphere"},
                               {"type": "MeshRenderer", "material": "Materials/Bubble", "castShadows": False}]}

    def skill_proxy(self):
        # The flung right glove first: the proxy turns the trails off when the first one runs out.
        trails = [self.paths[h] + "/Trail" for h in ("RightHand", "LeftHand")]
        return {"type": "SkillProxy", "boxEffectList": trails,
                "skinList": ["Root/body01", self.paths["Face"], self.paths["Shorts"],
                             self.paths["RightHand"] + "/boxing/Glove", self.paths["LeftHand"] + "/boxing/Glove"],
                "EffectStrong": "Root/EffectStrong"}

    def controller(self):
        c = {"type": "APRController", "useControls": False, "COMP": "COMP"}
        for name in NODE_NAMES:
            if name in ("RightHand", "LeftHand"):
                c[name] = self.paths[name]
            else:
                c[name] = self.paths[name]
        c["GrabRight"] = self.paths["RightHand"]
        c["GrabLeft"] = self.paths["LeftHand"]
        return c

    def template(self):
        root_part, nodes = self.skeleton()
        self.gloves(nodes)
        self.face_and_shorts(nodes)
        if self.is_player:
            self.weapon_pick(nodes)
            mount = self.weapon_mount(nodes, "PlayerWeapon", held=False)
        else:
            # its own layer: a held weapon must not collide with its owner's body (nor any enemy's)
            mount = self.weapon_mount(nodes, "EnemyWeapon", held=True)
        bip = {"name": "Bip001", "layer": self.layer, "position": scaled(PARTS[0][2], self.s), "children": [root_part]}
        root_children = [self.health_bar(), self.skin_renderer()]
        components = [self.controller()]
        if self.is_player:
            root_children.append(self.effect_strong())
            components.append(self.skill_proxy())
        components.append(mount)
        root = {"name": "Root", "layer": self.layer, "children": root_children + [bip]}
        return {"name": self.name, "layer": self.layer, "components": components,
                "children": [root, {"name": "COMP", "layer": self.layer}]}


PLAYER = Build("Player", 1.0, {"bar": [0.36, 0.86, 0.42, 1.0], "trail": [1.0, 0.72, 0.25, 0.9],
                                 "shorts": "Materials/ShortsBlue"}, "Player_1",
               "Materials/char")
# The enemy's skin colour is its own material instance, set by the code when it spawns (alive
# orange, fading to grey at death); the template's material starts in the same orange.
ENEMY = Build("Enemy", 1.0, {"bar": [0.92, 0.22, 0.18, 1.0], "shorts": "Materials/ShortsDark",
                               "fist": "Materials/EnemyFist"}, "Enemy",
              "Materials/Enemy", is_player=False)


def materials():
    colours = {"char": "#f2a03d", "charStrong": "#ffe14d", "Glove": "#e23b3b"}
    files = {f"content/Materials/{n}.json": dumps({"color": c, "shader": "lit"}) for n, c in colours.items()}
    files["content/Materials/Eye.json"] = dumps({"color": "#ffffff", "shader": "unlit"})
    files["content/Materials/Pupil.json"] = dumps({"color": "#1d1f2b", "shader": "unlit"})
    files["content/Materials/ShortsBlue.json"] = dumps({"color": "#3a6df0", "shader": "lit"})
    files["content/Materials/Enemy.json"] = dumps({"color": "#ff5900", "shader": "lit"})
    files["content/Materials/EnemyFist.json"] = dumps({"color": "#3a2f2f", "shader": "lit"})
    files["content/Materials/ShortsDark.json"] = dumps({"color": "#2b2d3a", "shader": "lit"})
    files["content/Materials/Trail.json"] = dumps({"color": "#ffffff", "shader": "unlit"})
    files["content/Materials/Bubble.json"] = dumps({"color": "#ffe86a55", "shader": "transparent"})
    return files


def main():
    files = {"content/Prefab/Role/Player.json": dumps(PLAYER.template()),
             "content/Prefab/Role/Enemy.json": dumps(ENEMY.template())}
    files.update(materials())
    files.update(weapon_holder.materials())
    emit(files)


if __name__ == "__main__":
    main()
