"""Shared helpers of the content generators: stable JSON output and the --check mode.

Every generator builds a dict of {relative path: bytes} and hands it to `emit`, which writes the
files, or with --check compares them with what is committed and exits 1 on any difference.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def dumps(value):
    """JSON text the same on every run and machine: fixed key order, rounded floats."""
    return (json.dumps(_round(value), indent=1, ensure_ascii=False) + "\n").encode("utf-8")


def _round(v):
    if isinstance(v, float):
        r = round(v, 4)
        return 0.0 if r == 0 else r
    if isinstance(v, list):
        return [_round(x) for x in v]
    if isinstance(v, dict):
        return {k: _round(x) for k, x in v.items()}
    return v


def emit(files, argv=None):
    argv = sys.argv[1:] if argv is None else argv
    check = "--check" in argv
    stale = []
    for rel, data in sorted(files.items()):
        path = os.path.join(ROOT, rel)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if check:
        if stale:
            print("out of date (run the generator without --check):", *stale, sep="\n  ")
            sys.exit(1)
        print(f"{len(files)} files up to date")
    else:
        print(f"wrote {len(files)} files")
