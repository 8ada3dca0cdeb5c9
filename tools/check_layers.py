#!/usr/bin/env python3
"""Fails when an include runs up the layering written in docs/layers.md.

Checks that engine/ never includes game/ and that each game folder includes only folders on
its own floor or below. --self-test runs the check on small trees of its own and fails unless
it catches the violations planted there.
"""
import argparse
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"game/([^/"]+)/', re.M)
SOURCES = ("*.h", "*.hpp", "*.cpp")


def read_floors(doc):
    text = doc.read_text(encoding="utf-8")
    block = re.search(r"```layers\n(.*?)```", text, re.S)
    if not block:
        raise SystemExit(f"{doc}: no ```layers block")
    rows = [line.split() for line in block.group(1).splitlines() if line.strip()]
    floors = {}
    for height, row in enumerate(reversed(rows)):
        for folder in row:
            floors[folder] = height
    return floors


def sources(folder):
    for pattern in SOURCES:
        yield from sorted(folder.rglob(pattern))


def violations(root):
    floors = read_floors(root / "docs" / "layers.md")
    found = []
    for path in sources(root / "engine"):
        for folder in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            found.append(f"{path.relative_to(root)}: engine includes game/{folder}")
    game = root / "game"
    for folder in sorted(p for p in game.iterdir() if p.is_dir()):
        if folder.name not in floors:
            found.append(f"game/{folder.name}: on no floor of docs/layers.md")
            continue
        for path in sources(folder):
            for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                if target not in floors:
                    found.append(f"{path.relative_to(root)}: includes game/{target}, which is on no floor")
                elif floors[target] > floors[folder.name]:
                    found.append(f"{path.relative_to(root)}: game/{folder.name} includes game/{target}, a floor above it")
    return found


def plant(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def self_test():
    doc = "```layers\ntop\nlow\n```\n"
    cases = [
        ("clean tree", {"engine/a/a.h": "", "game/low/l.h": "", "game/top/t.cpp": '#include "game/low/l.h"\n'}, 0),
        ("engine includes game", {"engine/a/a.cpp": '#include "game/low/l.h"\n', "game/low/l.h": ""}, 1),
        ("low includes top", {"game/low/l.cpp": '#include "game/top/t.h"\n', "game/top/t.h": ""}, 1),
        ("folder on no floor", {"game/new/n.h": ""}, 1),
    ]
    failed = False
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            plant(root, {"docs/layers.md": doc, "engine/.keep": "", **files})
            got = len(violations(root))
            if got != expected:
                print(f"self-test '{name}': {got} violations, expected {expected}")
                failed = True
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    found = violations(args.root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
