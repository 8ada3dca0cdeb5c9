"""The browser build played end to end in headless Chromium on a phone-sized touch screen.

One browser, one profile, the build served from this process on 127.0.0.1:
  1. open the page, wait for the main menu;
  2. tap FIGHT! where the main window's layout puts it, see the battle start;
  3. draw a stroke, see the fighter's body move in the probes;
  4. draw a circle, see it recognised;
  5. screenshot the battle, check it is not blank;
  6. reload with the bot playing on a fresh save folder, see it win the first arena (each frame
     of that battle timed in the page);
  7. reload without the bot on that folder, find the level it reached on the main menu.
Every step waits on the page's console lines with its own bound and fails naming itself; the
console is dumped on failure. The page's flags come from the URL query, as on the command line.
"""

import argparse
import gzip
import json
import math
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import urllib.parse

from devtools import Browser, StepFailed, looks_blank, picture_stats
from layout import node_centre
from static_server import StaticServer

SOURCE = pathlib.Path(__file__).resolve().parents[2]
SEED = "2"
DT = "0.0166667"
# The bot plays on a save folder of its own (the browser's store, by path), so it starts from
# arena 1 whatever the hand-drawn battle before it did.
BOT_SAVE = "/saves/bot"

# Wraps the page's animation frames to time each one's callback (the game's whole frame: its
# simulation, its draw calls) and to keep its start; the driver's own frame waits use the
# unwrapped function so they are not counted. A state switch the game prints marks the frame it
# happened in, so a battle's frames are known exactly.
FRAME_TIMER = """
(() => {
  const raw = window.requestAnimationFrame.bind(window);
  const frames = [], marks = [];
  window.__ffRawRaf = raw;
  window.__ffFrames = frames;
  window.__ffMarks = marks;
  window.requestAnimationFrame = cb => raw(t => {
    const start = performance.now();
    try { cb(t); } finally { frames.push(start, performance.now() - start); }
  });
  const log = console.log.bind(console);
  console.log = (...args) => {
    const text = String(args[0]);
    if (text.includes('"ev":"state"')) marks.push([frames.length / 2, text]);
    log(...args);
  };
})();
"""


class Trace:
    """The trace lines among a page's console lines, parsed; other lines are ignored."""

    @staticmethod
    def parse(line):
        if not line.startswith("{"):
            return None
        try:
            value = json.loads(line)
        except ValueError:
            return None
        return value if isinstance(value, dict) and "ev" in value else None

    @staticmethod
    def match(**fields):
        def predicate(line):
            entry = Trace.parse(line)
            if entry and all(entry.get(k) == v for k, v in fields.items()):
                return entry
            return None
        return predicate

    @staticmethod
    def message(kind):
        def predicate(line):
            entry = Trace.parse(line)
            return entry if entry and entry["ev"] == "msg" and entry.get("type") == kind else None
        return predicate


def planar_distance(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def percentile(values, share):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


class GameSession:
    def __init__(self, page, server, args):
        self.page = page
        self.server = server
        self.args = args
        self.width, self.height = args.width, args.height
        self.level = None

    def url(self, flags):
        # A flag without a value is a bare key, as on the command line.
        query = "&".join(urllib.parse.quote(k) + ("=" + urllib.parse.quote(v) if v else "") for k, v in flags.items())
        return self.server.url(self.args.page) + "?" + query

    def open(self, step, flags):
        since = self.page.mark()
        self.page.navigate(self.url(flags))
        return since

    def wait(self, step, predicate, timeout, since):
        return self.page.wait_line(step, predicate, timeout * self.args.slow, since)

    def wait_main_menu(self, step, since):
        index, _ = self.wait(step, Trace.match(ev="window", name="MainWindow", op="open"), 90, since)
        # The menu's arena is made just before the menu opens: its level is the saved one.
        level_index, level = self.wait(step + " (the menu's level)", Trace.message("LevelCreateComplete"), 5, since)
        return max(index, level_index), level["args"]

    def fighter_body(self, step, since, timeout=10):
        def probe_with_fighter(line):
            entry = Trace.parse(line)
            if entry and entry["ev"] == "probe" and entry.get("fighter") and entry.get("battle") == "Game":
                return entry["fighter"]["body"]
            return None
        return self.wait(step, probe_with_fighter, timeout, since)

    def points(self, fractions):
        """CSS pixels of points given as fractions of the screen from its bottom-left corner."""
        return [(fx * self.width, (1 - fy) * self.height) for fx, fy in fractions]

    def battle_frames_timed(self, step):
        """(start, cost) in ms of every frame of the page's first battle, from the first frame
        after the switch to Battle to the one that switched to GameOver."""
        timed = self.page.evaluate("window.__ffMarks && {frames: window.__ffFrames, marks: window.__ffMarks}")
        if not timed:
            raise StepFailed(f"{step}: the page's frames were not timed")
        marks = [(index, Trace.parse(text)) for index, text in timed["marks"]]
        begin = next((i for i, e in marks if e and e.get("to") == "Battle"), None)
        end = next((i for i, e in marks if e and e.get("from") == "Battle"), None)
        if begin is None or end is None:
            raise StepFailed(f"{step}: the battle's start and end frames were not marked ({marks})")
        data = timed["frames"][2 * (begin + 1):2 * (end + 1)]
        return [(data[i], data[i + 1]) for i in range(0, len(data), 2)]

    # The steps.

    def menu(self):
        since = self.open("open the page", {"seed": SEED, "dt": DT, "trace": "-", "probe": "0.25", "ads": "instant"})
        self.after_menu, self.first_level = self.wait_main_menu("open the page and wait for the main menu", since)
        print(f"main menu open, level {self.first_level}")

    def fight(self):
        x, y = node_centre(SOURCE / "content/ui/Win_MainWindow.json", "Win_MainWindow/Root/btnStart", self.width, self.height)
        since = self.page.mark()
        self.page.tap(x, y)
        self.after_fight, _ = self.wait(f"tap FIGHT! at ({x:.0f}, {y:.0f}) and see the battle start",
                                        Trace.match(ev="state", **{"from": "Main", "to": "Battle"}), 20, since)
        print(f"FIGHT! tapped at ({x:.0f}, {y:.0f}): battle")

    def fling(self):
        step = "draw a stroke and see the fighter move"
        index, before = self.fighter_body(step + " (a probe before it)", self.after_fight)
        since = self.page.mark()
        # Straight up the screen from its middle, 25 canvas units a frame as a quick finger draws.
        fractions = [(0.5, 0.4 + 0.033 * self.width / self.height * i) for i in range(12)]
        self.page.stroke(self.points(fractions))

        def moved(line):
            entry = Trace.parse(line)
            if entry and entry["ev"] == "probe" and entry.get("fighter"):
                distance = planar_distance(entry["fighter"]["body"], before)
                return distance if distance >= 0.5 else None
            return None
        _, distance = self.wait(step, moved, 10, since)
        self.wait(step + " (the stroke read as a shape)", Trace.match(ev="recognized"), 10, since)
        print(f"stroke: the fighter moved {distance:.2f} units")

    def circle(self):
        step = "draw a circle and see it recognised"
        since = self.page.mark()
        radius = 0.2 * self.width
        cx, cy = self.width / 2, self.height * 0.55
        points = [(cx + radius * math.cos(-math.pi / 2 + 2 * math.pi * i / 28),
                   cy - radius * math.sin(-math.pi / 2 + 2 * math.pi * i / 28)) for i in range(29)]
        self.page.stroke(points)
        _, seen = self.wait(step, Trace.match(ev="recognized"), 10, since)
        if seen.get("id") != "Circle":
            raise StepFailed(f"{step}: read as {seen.get('id')} (nearest {seen.get('best')}, score {seen.get('score')})")
        self.after_circle = self.page.mark()
        print(f"circle recognised, score {seen['score']:.3f}")

    def screenshot(self):
        step = "screenshot the battle"
        for _ in range(3):
            self.page.next_frame()
        png = self.page.screenshot()
        out = self.args.out / "battle.png"
        out.write_bytes(png)
        stats = picture_stats(png)
        if looks_blank(stats):
            raise StepFailed(f"{step}: {out} looks blank ({stats})")
        ended = [t for _, t in self.page.lines[self.after_circle:] if Trace.match(ev="state", **{"from": "Battle"})(t)]
        if ended:
            raise StepFailed(f"{step}: the battle had ended before it ({ended[0]})")
        print(f"screenshot {out}: luminance deviation {stats['deviation']:.1f}, "
              f"{stats['colours']} colours, top colour {100 * stats['top_share']:.0f}%")

    def bot_wins(self):
        step = "let the bot win the first arena"
        since = self.open(step, {"autoplay": "", "seed": SEED, "dt": DT, "trace": "-", "ads": "instant", "save-dir": BOT_SAVE})
        _, first = self.wait_main_menu(step + " (main menu)", since)
        if first[1] != 1:
            raise StepFailed(f"{step}: the bot's save was not fresh (level {first})")
        start, begun = self.wait(step + " (battle starts)", Trace.match(ev="state", **{"from": "Main", "to": "Battle"}), 30, since)
        started = time.monotonic()
        stored = self.page.evaluate("window.flingfist.savesStored")
        end, over = self.wait(step + " (battle ends)", Trace.match(ev="state", **{"from": "Battle", "to": "GameOver"}), 400, start)
        self.battle_frames = (begun["f"], over["f"])
        frames = self.battle_frames_timed(step)
        battle_seconds = time.monotonic() - started
        _, level = self.wait(step + " (the next arena on the menu)", Trace.message("LevelCreateComplete"), 30, end)
        self.wait(step + " (back on the main menu)", Trace.match(ev="state", **{"from": "GameOver", "to": "Main"}), 30, end)
        # The save reaches the browser's store asynchronously: a reload before it lands would
        # find the older one.
        self.page.wait_value(step + " (the save copied to the browser's store)",
                             f"window.flingfist.savesStored > {stored} && !window.flingfist.savePending", 30 * self.args.slow)
        if level["args"][1] <= first[1]:
            raise StepFailed(f"{step}: the bot lost arena {first[0]} (the menu came back at level {level['args']})")
        self.level = level["args"]
        self.report_frames(frames, battle_seconds)
        print(f"bot won: the menu moved from level {first} to {self.level}")

    def reload_finds_level(self):
        step = "reload and find the saved level"
        since = self.open(step, {"seed": SEED, "dt": DT, "trace": "-", "ads": "instant", "save-dir": BOT_SAVE})
        _, level = self.wait_main_menu(step, since)
        if level != self.level:
            raise StepFailed(f"{step}: the menu opened at level {level}, the bot had reached {self.level}")
        print(f"reloaded: the menu opened at level {level} again")

    def report_frames(self, frames, seconds):
        if len(frames) < 30:
            raise StepFailed(f"measure the battle's frames: only {len(frames)} timed (is the frame loop on animation frames?)")
        costs = [cost for _, cost in frames]
        gaps = [b[0] - a[0] for a, b in zip(frames, frames[1:])]
        self.figures = {
            "frames": len(frames),
            "frame_ms_mean": round(sum(costs) / len(costs), 2),
            "frame_ms_p99": round(percentile(costs, 0.99), 2),
            "interval_ms_mean": round(sum(gaps) / len(gaps), 2),
            "interval_ms_p99": round(percentile(gaps, 0.99), 2),
            "battle_wall_s": round(seconds, 1),
        }


def native_frame_ms(exe, frames, size, drawn, repeats=3):
    """The native game's mean frame cost over the same battle: the bot's run to the battle's
    last frame less its run to the first, best of a few; headless (nothing drawn) or drawn
    offscreen through the system's GL."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen") if drawn else None

    def run(count):
        best = None
        for _ in range(repeats):
            with tempfile.TemporaryDirectory() as save:
                start = time.perf_counter()
                subprocess.run([str(exe), *([] if drawn else ["--headless"]), "--autoplay", "--seed", SEED, "--dt", DT,
                                "--ads", "instant", "--size", size, "--frames", str(count), "--save-dir", save],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
                took = time.perf_counter() - start
            best = took if best is None else min(best, took)
        return best
    first, last = frames
    return round(1000 * (run(last) - run(first)) / (last - first), 3)


def build_sizes(build_web):
    sizes = {}
    for suffix in (".wasm", ".js", ".data"):
        for file in sorted(build_web.glob("*" + suffix)):
            data = file.read_bytes()
            sizes[file.name] = {"bytes": len(data), "gzip": len(gzip.compress(data, 9))}
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-web", type=pathlib.Path, default=SOURCE / "build-web",
                        help="scripts/web's folder: the page is in its site/, the test writes to its web_test/")
    parser.add_argument("--page", default="index.html", help="the page in the site folder")
    parser.add_argument("--size", default="390x844", help="the phone screen in CSS pixels")
    # One device pixel per CSS pixel keeps Chromium's software WebGL at about 20 frames a second
    # here; at 2 the same battle runs at 5 and takes four times as long.
    parser.add_argument("--scale", type=float, default=1, help="device pixels per CSS pixel")
    parser.add_argument("--native", type=pathlib.Path, help="the native executable, to time the same battle headless")
    parser.add_argument("--out", type=pathlib.Path, help="where the screenshot, console and figures go (default build-web/web_test)")
    parser.add_argument("--slow", type=float, default=1, help="multiplies every step's bound")
    args = parser.parse_args()
    args.width, args.height = (int(v) for v in args.size.split("x"))
    args.out = args.out or args.build_web / "web_test"
    args.out.mkdir(parents=True, exist_ok=True)
    site = args.build_web / "site"
    if not (site / args.page).is_file():
        print(f"FAILED: no page {site / args.page} (build it with scripts/web)", file=sys.stderr)
        return 1
    started = time.monotonic()
    with StaticServer(site) as server, Browser() as browser:
        page = browser.new_page()
        page.phone_screen(args.width, args.height, args.scale)
        page.add_script_on_load(FRAME_TIMER)
        session = GameSession(page, server, args)
        try:
            for step in (session.menu, session.fight, session.fling, session.circle, session.screenshot,
                         session.bot_wins, session.reload_finds_level):
                step()
        except StepFailed as failure:
            print(page.dump_console(), file=sys.stderr)
            print(f"FAILED: {failure}", file=sys.stderr)
            return 1
        finally:
            (args.out / "console.txt").write_text(page.dump_console(limit=100000) + "\n")
    figures = {"screen": f"{args.size}@{args.scale:g}", **session.figures, "sizes": build_sizes(site),
               "test_s": round(time.monotonic() - started, 1)}
    if args.native:
        drawable = f"{round(args.width * args.scale)}x{round(args.height * args.scale)}"
        figures["native_battle_frames"] = list(session.battle_frames)
        figures["native_headless_frame_ms_mean"] = native_frame_ms(args.native, session.battle_frames, drawable, False)
        figures["native_offscreen_frame_ms_mean"] = native_frame_ms(args.native, session.battle_frames, drawable, True)
    print("measured: " + json.dumps(figures))
    (args.out / "figures.json").write_text(json.dumps(figures, indent=2) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
