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
          "Player_1": 10, "DropWeapon": 11, "CreateArea": 12, "Hide": 13, "PlayerWeapon": 14, "EnemyWeapon": 15}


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
    # Behind the fighter: with the keyboard it walks where the camera looks.
    cam["position"] = [0.0, 6.0, -9.0]
    cam["rotation"] = [28.0, 0.0, 0.0]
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


def shape(name, mesh, position, scale, material, spin=None):
    node = {"name": name, "position": list(position), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]}
    if spin:
        node["components"].append({"type": "DemoSpin", "degreesPerSecond": spin})
    return node


def rect(anchor_min, anchor_max, size, position, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(position)}


def label(name, text, size, position, font_size, color="#ffffffff", anchor=(0.5, 0.5)):
    return {"name": name, "layer": "UI", "components": [
        rect(anchor, anchor, size, position),
        {"type": "Text", "text": text, "color": color, "fontSize": font_size, "alignment": "MiddleCenter",
         "bold": True}]}


def image(name, sprite, size, position, anchor=(0.5, 0.5), color="#ffffffff", extra=None, children=None):
    comp = {"type": "UiImage", "sprite": sprite, "color": color}
    comp.update(extra or {})
    node = {"name": name, "layer": "UI", "components": [rect(anchor, anchor, size, position), comp]}
    if children:
        node["children"] = children
    return node


def demo_canvas():
    top, bottom = (0.5, 1.0), (0.5, 0.0)
    radial = image("FillRadial", "Atlas/UI/iconActive", (130, 130), (-250, 560), bottom,
                   extra={"fillMethod": "Radial360", "fillAmount": 0.7})
    radial["components"].append({"type": "DemoFillCycle", "period": 3.0})
    bar = image("FillBar", "Atlas/UI/barFill", (370, 34), (0, 0), extra={"fillMethod": "Horizontal"})
    bar["components"].append({"type": "DemoFillCycle", "period": 4.0})
    button = image("Button", "Atlas/UI/btnStart", (300, 110), (-170, 330), bottom, children=[
        label("Label", "CLICK ME", (300, 110), (0, 6), 40)])
    button["components"].append({"type": "Button"})
    button["components"].append({"type": "DemoClickCounter", "label": "Canvas/Counter"})
    pad = image("DragPad", "Atlas/UI/panelBg", (300, 220), (170, 330), bottom, children=[
        image("Marker", "Atlas/UI/star", (70, 70), (0, 0)),
    ])
    pad["components"].append({"type": "EventTrigger"})
    pad["components"].append({"type": "DemoDragPad", "marker": "Canvas/DragPad/Marker",
                              "label": "Canvas/DragLabel"})
    return {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "layer": "Normal"}], "children": [
        label("Title", "FLINGFIST ENGINE DEMO", (700, 80), (0, -70), 44, anchor=top),
        label("Subtitle", "lit shapes · shadows · line · trail · particles · text · images", (720, 40),
              (0, -125), 22, color="#2b3350ff", anchor=top),
        radial,
        image("FillBarBg", "Atlas/UI/barBg", (380, 44), (90, 560), bottom, children=[bar]),
        button,
        label("Counter", "Clicked 0 times", (300, 40), (-170, 245), 28, anchor=bottom),
        pad,
        label("DragLabel", "Drag me", (300, 40), (170, 190), 28, anchor=bottom),
    ]}


def demo_scene():
    cam = battle_camera()
    cam["position"] = [0.0, 9.0, -13.5]
    cam["rotation"] = [30.0, 0.0, 0.0]
    cam["components"][0]["fieldOfView"] = 45.0
    cam["components"][0]["backgroundColor"] = [0.2, 0.23, 0.35, 1.0]
    scene = {"name": "Demo", "children": [
        light(), cam,
        shape("Ground", "Plane", (0, 0, 0), (12, 1, 10), "Materials/FloorMint"),
        shape("Box", "Box", (-3.0, 0.6, 1.0), (1.2, 1.2, 1.2), "Materials/FloorRose", spin=30),
        shape("Sphere", "Sphere", (-1.0, 0.7, 2.2), (1.4, 1.4, 1.4), "Materials/Glove"),
        shape("Capsule", "Capsule", (1.2, 1.0, 1.6), (0.8, 1.0, 0.8), "Materials/char"),
        shape("Cylinder", "Cylinder", (3.2, 0.7, 0.6), (1.1, 0.7, 1.1), "Materials/FloorSand", spin=-40),
        {"name": "Line", "components": [{"type": "LineRenderer", "material": "Materials/DemoLine",
                                         "startWidth": 0.12, "endWidth": 0.12, "useWorldSpace": True,
                                         "startColor": [1.0, 1.0, 1.0, 1.0], "endColor": [1.0, 1.0, 1.0, 1.0],
                                         "positions": [[-4.0, 0.05, -2.0], [-2.5, 0.05, -0.8], [-1.0, 0.05, -2.0],
                                                       [0.5, 0.05, -0.8], [2.0, 0.05, -2.0], [3.5, 0.05, -0.8]]}]},
        {"name": "Comet", "scale": [0.35, 0.35, 0.35], "components": [
            {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "material": "Materials/charStrong"},
            {"type": "DemoOrbit", "center": [0.0, 0.0, 1.0], "radius": 3.6, "degreesPerSecond": 120, "height": 2.2},
            {"type": "TrailRenderer", "material": "Materials/DemoLine", "time": 0.8, "startWidth": 0.3,
             "endWidth": 0.0, "startColor": [1.0, 0.55, 0.1, 1.0], "endColor": [1.0, 0.2, 0.4, 0.0],
             "blend": "Alpha"}]},
        {"name": "Fountain", "position": [0.0, 0.1, 3.8], "rotation": [-90.0, 0.0, 0.0], "components": [
            {"type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True, "startLifetime": 1.4,
             "startSpeed": [3.0, 5.0], "startSize": [0.12, 0.25], "startColor": "#7fe0ff", "gravityModifier": 0.6,
             "rateOverTime": 60.0, "shape": "Cone", "shapeAngle": 18.0, "shapeRadius": 0.2, "maxParticles": 300,
             "colorOverLifetime": [{"time": 0, "color": "#ffffffff"}, {"time": 1, "color": "#4fa8ff00"}]},
            {"type": "ParticleSystemRenderer", "blend": "Additive"}]},
        demo_canvas(),
    ]}
    return scene


def main():
    emit({
        "content/Scenes/Main.json": dumps(main_scene()),
        "content/Scenes/SandboxRagdoll.json": dumps(sandbox_ragdoll()),
        "content/Scenes/Demo.json": dumps(demo_scene()),
        "content/Materials/DemoLine.json": dumps({"color": "#ffffff", "shader": "unlit"}),
    })


if __name__ == "__main__":
    main()
