"""The campaign's plot for tools/campaign.py, drawn without outside libraries: win rate by arena
as bars (left axis), median battle time as dots joined by a line (right axis), chapter bosses on
a tinted band with a red mark; written as an RGB PNG with zlib.
"""
import struct
import zlib

W, H = 960, 440
LEFT, RIGHT, TOP, BOTTOM = 70, 70, 60, 60

WHITE = (255, 255, 255)
INK = (40, 44, 52)
GRID = (225, 228, 234)
BAR = (88, 184, 120)
TIME = (240, 140, 40)
BOSS_BAND = (252, 233, 233)
BOSS = (214, 60, 60)

# 5 × 7 glyphs, rows top to bottom, '#' lit
FONT = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "%": ["##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##"],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    " ": ["....."] * 7,
}


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [bytearray(WHITE * w) for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][3 * x:3 * x + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.px[y][3 * x:3 * x + 3] = bytes(c)

    def line(self, x0, y0, x1, y1, c, width=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.rect(x - width / 2, y - width / 2, x + width / 2, y + width / 2, c)

    def text(self, x, y, s, c=INK, scale=2, anchor="left"):
        width = len(s) * 6 * scale - scale
        if anchor == "centre":
            x -= width // 2
        elif anchor == "right":
            x -= width
        for i, ch in enumerate(s):
            glyph = FONT.get(ch, FONT[" "])
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + (i * 6 + col) * scale, y + row * scale,
                                  x + (i * 6 + col + 1) * scale, y + (row + 1) * scale, c)

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.px)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, rows, bosses, limit):
    c = Canvas(W, H)
    n = max(1, len(rows))
    plot_w, plot_h = W - LEFT - RIGHT, H - TOP - BOTTOM
    slot = plot_w / n
    times = [r["median_time"] for r in rows if r["median_time"] is not None]
    top_time = max(30, min(limit, (int(max(times, default=30) / 30) + 1) * 30))

    def y_rate(v):
        return TOP + plot_h * (1 - v)

    def y_time(v):
        return TOP + plot_h * (1 - min(v, top_time) / top_time)

    for i, r in enumerate(rows):
        if r["arena"] in bosses:
            c.rect(LEFT + i * slot, TOP, LEFT + (i + 1) * slot, TOP + plot_h, BOSS_BAND)
    for k in range(5):
        y = TOP + plot_h * k / 4
        c.rect(LEFT, y, LEFT + plot_w, y + 1, GRID)
    for i, r in enumerate(rows):
        rate = r["wins"] / r["runs"] if r["runs"] else 0
        x0 = LEFT + i * slot + slot * 0.18
        c.rect(x0, y_rate(rate), LEFT + (i + 1) * slot - slot * 0.18, TOP + plot_h, BAR)
        if r["arena"] in bosses:
            cx = LEFT + (i + 0.5) * slot
            for d in range(7):
                c.rect(cx - d, TOP - 14 + d, cx + d + 1, TOP - 13 + d, BOSS)
        if r["arena"] == 1 or r["arena"] % 5 == 0:
            c.text(LEFT + (i + 0.5) * slot, TOP + plot_h + 10, str(r["arena"]), anchor="centre")
    last = None
    for i, r in enumerate(rows):
        if r["median_time"] is None:
            last = None
            continue
        p = (LEFT + (i + 0.5) * slot, y_time(r["median_time"]))
        if last:
            c.line(last[0], last[1], p[0], p[1], TIME)
        c.rect(p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5, TIME)
        last = p
    c.rect(LEFT, TOP, LEFT + 2, TOP + plot_h, INK)
    c.rect(LEFT + plot_w - 2, TOP, LEFT + plot_w, TOP + plot_h, INK)
    c.rect(LEFT, TOP + plot_h, LEFT + plot_w, TOP + plot_h + 2, INK)
    for k in range(5):
        y = TOP + plot_h * k / 4
        c.text(LEFT - 8, y - 7, f"{100 - 25 * k}%", BAR, anchor="right")
        c.text(LEFT + plot_w + 8, y - 7, f"{int(top_time * (4 - k) / 4)}s", TIME)
    c.text(LEFT + plot_w / 2, H - 26, "ARENA", anchor="centre")
    c.rect(LEFT, 16, LEFT + 18, 30, BAR)
    c.text(LEFT + 26, 17, "WIN RATE")
    c.rect(LEFT + 180, 19, LEFT + 198, 27, TIME)
    c.text(LEFT + 206, 17, "MEDIAN BATTLE TIME")
    for d in range(7):
        c.rect(LEFT + 470 - d, 17 + d, LEFT + 470 + d + 1, 18 + d, BOSS)
    c.text(LEFT + 484, 17, "BOSS")
    with open(path, "wb") as f:
        f.write(c.png())
