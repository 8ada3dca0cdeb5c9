#!/usr/bin/env python3
"""Generates the arena props an arena designer places: content/Prefab/Env/Crate.json.

A crate is a wooden box on its own rigid body with a BoxProxy: a blow from the fighter knocks
it away and two seconds later it goes up in smoke. It is a plain cube of light boards with dark
planks along its edges and across each face, so it reads as a crate from the battle camera.
Run without arguments to write the files, with --check to compare them with the committed ones.
"""
from content_lib import dumps, emit

SIZE = 1.0        # metres along each side
MASS = 5.0        # kg: the knock's 50 N s sends it off at 10 m/s
PLANK = 0.12      # width of the edge planks
INSET = 0.96      # the boards' cube inside the planks

MATERIALS = {"CrateBoards": "#d9a25f", "CratePlanks": "#8a5a2e"}


def mesh(name, position, scale, material, rotation=(0.0, 0.0, 0.0)):
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": "Box"},
                           {"type": "MeshRenderer", "material": "Materials/" + material}]}


def edges():
    h, p, n = SIZE / 2, PLANK, SIZE + 0.02
    out = []
    for a in (-1, 1):
        for b in (-1, 1):
            out.append(mesh(f"EdgeX{a}{b}", (0, a * (h - p / 2), b * (h - p / 2)), (n, p, p), "CratePlanks"))
            out.append(mesh(f"EdgeY{a}{b}", (a * (h - p / 2), 0, b * (h - p / 2)), (p, n, p), "CratePlanks"))
            out.append(mesh(f"EdgeZ{a}{b}", (a * (h - p / 2), b * (h - p / 2), 0), (p, p, n), "CratePlanks"))
    return out


def braces():
    """One diagonal plank across each face."""
    h, t, d = SIZE / 2 + 0.005, 0.02, SIZE * 1.28
    faces = [("Top", (0, h, 0), (d, t, PLANK), (0, 45, 0)), ("Bottom", (0, -h, 0), (d, t, PLANK), (0, -45, 0)),
             ("Front", (0, 0, h), (d, PLANK, t), (0, 0, 45)), ("Back", (0, 0, -h), (d, PLANK, t), (0, 0, -45)),
             ("Right", (h, 0, 0), (t, PLANK, d), (45, 0, 0)), ("Left", (-h, 0, 0), (t, PLANK, d), (-45, 0, 0))]
    return [mesh("Brace" + name, at, scale, "CratePlanks", rot) for name, at, scale, rot in faces]


def crate():
    return {"name": "Crate", "layer": "Default",
            "components": [{"type": "Rigidbody", "mass": MASS, "drag": 0.5, "angularDrag": 0.5},
                           {"type": "BoxCollider", "size": [SIZE] * 3},
                           {"type": "BoxProxy"}],
            "children": [{"name": "Mesh", "position": [0.0, 0.0, 0.0],
                          "children": [mesh("Boards", (0, 0, 0), (INSET,) * 3, "CrateBoards")] + edges() + braces()}]}


def main():
    files = {"content/Prefab/Env/Crate.json": dumps(crate())}
    files.update({f"content/Materials/{n}.json": dumps({"color": c, "shader": "lit"}) for n, c in MATERIALS.items()})
    emit(files)


if __name__ == "__main__":
    main()
