"""Where an interface node of a window sits on a portrait screen, from the window's content file
and the screen canvas's rules (docs/ui.md): a column 750 units wide filling a screen of 9:16 or
taller, rect transforms laid out from anchors, pivot, size delta and anchored position, y up."""

import json

CANVAS_WIDTH = 750.0


def _rect_transform(node):
    for component in node.get("components", []):
        if component.get("type") == "RectTransform":
            return component
    return None


def _child_rect(parent, rt):
    px, py, pw, ph = parent
    amin, amax = rt.get("anchorMin", [0.5, 0.5]), rt.get("anchorMax", [0.5, 0.5])
    pivot, size_delta = rt.get("pivot", [0.5, 0.5]), rt.get("sizeDelta", [0, 0])
    position = rt.get("anchoredPosition", [0, 0])
    rect = []
    for axis, (origin, length) in enumerate(((px, pw), (py, ph))):
        low, high = origin + amin[axis] * length, origin + amax[axis] * length
        size = high - low + size_delta[axis]
        pivot_at = low + (high - low) * pivot[axis] + position[axis]
        rect.append((pivot_at - pivot[axis] * size, size))
    return rect[0][0], rect[1][0], rect[0][1], rect[1][1]


def node_rect(window, path, css_width, css_height):
    """(left, top, width, height) in CSS pixels of the node at path ("Win_MainWindow/Root/btnStart";
    the first name is the window's root object) in the parsed window file, on a portrait screen."""
    if css_height * 9 < css_width * 16:
        raise ValueError("only portrait screens of 9:16 or taller are laid out here")
    scale = css_width / CANVAS_WIDTH
    rect = (0.0, 0.0, CANVAS_WIDTH, css_height / scale)
    names = path.split("/")
    node = window
    if node.get("name") != names[0]:
        raise KeyError(f"{path}: the window is {node.get('name')}")
    for depth, name in enumerate(names):
        if depth:
            node = next((c for c in node.get("children", []) if c.get("name") == name), None)
            if node is None:
                raise KeyError(f"{path}: no {name} under {'/'.join(names[:depth])}")
        rt = _rect_transform(node)
        if rt is not None:
            rect = _child_rect(rect, rt)
    x, y, w, h = rect
    return x * scale, css_height - (y + h) * scale, w * scale, h * scale


def node_centre(window_file, path, css_width, css_height):
    with open(window_file, encoding="utf-8") as f:
        window = json.load(f)
    left, top, width, height = node_rect(window, path, css_width, css_height)
    return left + width / 2, top + height / 2
