#!/usr/bin/env python3
"""Generates the first scene, content/Scenes/Main.json, and the developer scenes.

Main holds the entry object with Launch, the interface root with its four canvases, the battle
camera high above the arena looking down at it, the light, and the interface camera with the
drawing surface in front of it: a collider on the layer "CreateArea" across its whole view, in
the world x-y plane, far away from the arena so the battle camera never sees it.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
import math

from content_lib import dumps, emit

LAYERS = {"Default": 0, "TransparentFX": 1, "Ignore Raycast": 2, "Water": 4, "UI": 5, "Ground": 8, "Enemy": 9,
          "Player_1": 10, "DropWeapon": 11, "CreateArea": 12, "Hide": 13, "PlayerWeapon": 14}


def mask(*names):
    m = 0
    for n in names:
        m |= 1 << LAYERS[n]
    return m


def all_but(*names):
    m = 0xFFFFFFFF & ~mask(*names)
    return m - (1 << 32) if m >= 1 << 31 else m  # the field is a signed 32-bit int


# The battle camera starts at the arena's start position (the camera manager moves it); its
# rotation never changes: it looks down at the arena from the follow offset's angle.
CAMERA_START = (0.0, 35.73, -43.3)
CAMERA_PITCH = math.degrees(math.atan2(22.37, 24.48))
UI_CAMERA_AT = (0.0, 1000.0, 0.0)
DRAW_SURFACE_DISTANCE = 10.0


def battle_camera():
    return {
        "name": "Main Camera",
        "tag": "MainCamera",
        "position": list(CAMERA_START),
        "rotation": [CAMERA_PITCH, 0.0, 0.0],
        "components": [{
            "type": "Camera", "fieldOfView": 26.0, "nearClipPlane": 1.0, "farClipPlane": 300.0,
            "clearFlags": "SolidColor", "backgroundColor": [0.16, 0.18, 0.27, 1.0],
            "cullingMask": all_but("Hide", "UI", "CreateArea"), "depth": 0.0,
        }],
    }


def ui_camera():
    return {
        "name": "UICamera",
        "tag": "UICamera",
        "position": list(UI_CAMERA_AT),
        "components": [{
            "type": "Camera", "fieldOfView": 60.0, "nearClipPlane": 0.3, "farClipPlane": 100.0,
            "clearFlags": "Depth", "cullingMask": mask("UI"), "depth": 1.0,
        }],
        "children": [{
            # Wide enough to cover the view of any portrait or landscape screen at this distance.
            "name": "DrawArea",
            "layer": "CreateArea",
            "position": [0.0, 0.0, DRAW_SURFACE_DISTANCE],
            "components": [{"type": "BoxCollider", "size": [80.0, 40.0, 0.2]}],
        }],
    }


def light():
    return {
        "name": "Directional Light",
        "rotation": [52.0, -35.0, 0.0],
        "components": [{
            "type": "Light", "color": [1.0, 0.96, 0.9, 1.0], "intensity": 1.05,
            "ambientSky": [0.55, 0.6, 0.72, 1.0], "ambientGround": [0.32, 0.3, 0.3, 1.0],
            "shadows": True, "shadowStrength": 0.55, "shadowDistance": 60.0,
        }],
    }


def main_scene():
    return {
        "name": "Main",
        "children": [
            {"name": "Launch", "components": [{"type": "Launch"}]},
            light(),
            battle_camera(),
            ui_camera(),
            {"template": "ui/UIRoot", "name": "UIRootTwoD"},
            {"name": "AdManager", "components": [{"type": "AdManager"}]},
        ],
    }


def sandbox_ragdoll():
    cam = battle_camera()
    cam["position"] = [0.0, 9.0, -12.0]
    cam["rotation"] = [32.0, 0.0, 0.0]
    cam["components"][0]["fieldOfView"] = 40.0
    return {
        "name": "SandboxRagdoll",
        "children": [
            light(),
            cam,
            {"name": "Floor", "layer": "Ground", "position": [0.0, -0.5, 0.0],
             "components": [{"type": "BoxCollider", "size": [16.0, 1.0, 16.0]}],
             "children": [{"name": "Mesh", "layer": "Ground", "scale": [16.0, 1.0, 16.0],
                           "components": [{"type": "MeshFilter", "mesh": "Box"},
                                          {"type": "MeshRenderer", "material": "Materials/FloorMint"}]}]},
            {"template": "Prefab/Role/Player", "name": "Fighter", "position": [0.0, 0.0, 0.0],
             "components": [{"type": "APRController", "useControls": True}]},
        ],
    }


def main():
    emit({
        "content/Scenes/Main.json": dumps(main_scene()),
        "content/Scenes/SandboxRagdoll.json": dumps(sandbox_ragdoll()),
    })


if __name__ == "__main__":
    main()
