#!/usr/bin/env python3
"""Generates the cannon emplacement: content/Prefab/Role/EnemyCannon.json and its material.

The node paths are the ones the cannon's code binds: "cannon/Weapon" is the barrel object (a
kinematic body until the cannon is destroyed, the only part that takes damage, its +z the aim),
"cannon/Weapon/BulletPos" its muzzle, "cannon/Weapon/Root" the animated root with the spring
wobble (SpringWobble) that sways its flag and rocks at each shot, "cannon/Weapon/Root/body01"
the skinned body whose colour shows alive or dead, "cannon/Weapon/Root/Blood" the health bar,
and "cannon/Weapon/Break1" to "Break3" the three pieces it falls apart into (the barrel tube and
the two carriage cheeks with their wheels), each with a collider and no body until then.
The barrel object sits at the barrel's height, so the line from it to the muzzle (the shot's
direction) climbs only the barrel's 3 degrees: enough for the cannonball's drop across the
cannon's reach.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
from content_lib import dumps, emit

BARREL_HEIGHT = 1.0   # the barrel object's height over the floor
ELEVATION = 3.0       # degrees the barrel climbs
LAYER = "Enemy"
ORANGE = "#ff5900"    # the enemies' living colour; the code sets it on its own material


def mesh(name, shape, position, scale, material, rotation=(0.0, 0.0, 0.0)):
    return {"name": name, "layer": LAYER, "position": list(position), "rotation": list(rotation),
            "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": shape},
                           {"type": "MeshRenderer", "material": "Materials/" + material}]}


def piece(name, position, collider_size, children, rotation=(0.0, 0.0, 0.0)):
    return {"name": name, "layer": LAYER, "position": list(position), "rotation": list(rotation),
            "components": [{"type": "BoxCollider", "size": list(collider_size)}], "children": children}


def barrel():
    # Along its own +y (turned to point ahead and up): iron bands and a muzzle ring.
    return piece("Break1", (0.0, 0.0, 0.35), (0.6, 1.8, 0.6), [
        mesh("BandBack", "Cylinder", (0, -0.6, 0), (0.62, 0.06, 0.62), "WeaponIron"),
        mesh("BandMid", "Cylinder", (0, 0.1, 0), (0.6, 0.05, 0.6), "WeaponIron"),
        mesh("Muzzle", "Cylinder", (0, 0.86, 0), (0.64, 0.08, 0.64), "WeaponIron"),
        mesh("Bore", "Cylinder", (0, 0.9, 0), (0.34, 0.05, 0.34), "Cannonball"),
        mesh("Breech", "Sphere", (0, -0.9, 0), (0.5, 0.5, 0.5), "WeaponIron")],
        rotation=(90.0 - ELEVATION, 0.0, 0.0))


def cheek(name, x):
    # A carriage cheek of dark wood with a spoked iron wheel outside it.
    return piece(name, (x, -0.5, 0.1), (0.2, 0.8, 1.7), [
        mesh("Wheel", "Cylinder", (x * 0.45, -0.05, 0.2), (0.95, 0.08, 0.95), "WeaponIron", (0.0, 0.0, 90.0)),
        mesh("Hub", "Cylinder", (x * 0.6, -0.05, 0.2), (0.28, 0.12, 0.28), "WeaponGold", (0.0, 0.0, 90.0)),
        mesh("SpokeA", "Box", (x * 0.5, -0.05, 0.2), (0.05, 0.85, 0.1), "WeaponWoodDark"),
        mesh("SpokeB", "Box", (x * 0.5, -0.05, 0.2), (0.05, 0.1, 0.85), "WeaponWoodDark")])


def health_bar():
    return {"name": "Blood", "layer": "Default", "position": [0.0, 1.9, 0.4], "scale": [0.01, 0.01, 0.01],
            "active": False,
            "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                           {"type": "RectTransform", "sizeDelta": [150.0, 22.0]},
                           {"type": "LookCamera"}],
            "children": [
                {"name": "imgBG", "components": [
                    {"type": "RectTransform", "anchorMin": [0.0, 0.0], "anchorMax": [1.0, 1.0], "sizeDelta": [0.0, 0.0]},
                    {"type": "UiImage", "color": [0.1, 0.1, 0.14, 0.85]}]},
                {"name": "imgFill", "components": [
                    {"type": "RectTransform", "anchorMin": [0.0, 0.0], "anchorMax": [1.0, 1.0],
                     "sizeDelta": [-6.0, -6.0]},
                    {"type": "UiImage", "color": [0.92, 0.22, 0.18, 1.0], "fillMethod": "Horizontal",
                     "fillAmount": 1.0}]}]}


def root():
    bones = ["cannon/Weapon/Break1", "cannon/Weapon/Break2", "cannon/Weapon/Break3"]
    skin = {"name": "body01", "layer": "Default", "components": [{
        "type": "SkinnedMeshRenderer", "material": "Materials/EnemyCannon", "bones": bones,
        "partMeshes": ["Cylinder", "Box", "Box"],
        "partOffsets": [[0.0, 0.0, 0.0], [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]],
        "partSizes": [[0.55, 0.9, 0.55], [0.18, 0.7, 1.6], [0.18, 0.7, 1.6]]}]}
    flag = {"name": "Flag", "layer": LAYER, "position": [0.0, 0.35, -0.55], "children": [
        mesh("Pole", "Cylinder", (0, 0.45, 0), (0.04, 0.45, 0.04), "WeaponWoodDark"),
        mesh("Pennant", "Box", (0, 0.78, -0.16), (0.02, 0.22, 0.32), "WeaponRubber")]}
    return {"name": "Root", "layer": LAYER, "position": [0.0, 0.0, 0.0],
            "components": [{"type": "Animator"}, {"type": "SpringWobble"}],
            "children": [skin, health_bar(), flag]}


def cannon():
    weapon = {"name": "Weapon", "layer": LAYER, "tag": "CanBeGrabbed", "position": [0.0, BARREL_HEIGHT, 0.0],
              "components": [{"type": "Rigidbody", "mass": 40.0, "isKinematic": True, "drag": 0.2, "angularDrag": 0.5},
                             {"type": "BoxCollider", "center": [0.0, -0.4, 0.15], "size": [1.3, 1.2, 2.2]}],
              "children": [{"name": "BulletPos", "layer": LAYER, "position": [0.0, 0.08, 1.6]},
                           root(), barrel(), cheek("Break2", -0.42), cheek("Break3", 0.42)]}
    return {"name": "EnemyCannon", "layer": LAYER, "children": [{"name": "cannon", "layer": LAYER, "children": [weapon]}]}


def main():
    files = {"content/Prefab/Role/EnemyCannon.json": dumps(cannon()),
             "content/Materials/EnemyCannon.json": dumps({"color": ORANGE, "shader": "lit"})}
    emit(files)


if __name__ == "__main__":
    main()
