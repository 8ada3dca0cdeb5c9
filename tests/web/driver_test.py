"""The browser driver against its own small page (fixture/index.html): touches arrive where and
in the order they were sent, storage survives a reload in one profile and not across browsers,
screenshots decode to the pixels drawn, and a page that throws or stays silent fails the step
that waited on it, by name, within its bound."""

import json
import pathlib
import time
import unittest

from devtools import Browser, StepFailed, looks_blank, picture_stats, png_pixels
from static_server import StaticServer

FIXTURE = pathlib.Path(__file__).parent / "fixture"


def event(kind):
    def match(line):
        if not line.startswith("{"):
            return None
        value = json.loads(line)
        return value if value.get("ev") == kind else None
    return match


class FixturePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = StaticServer(FIXTURE)
        cls.browser = Browser()
        cls.page = cls.browser.new_page()
        cls.page.phone_screen(390, 844, 2)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open(self, query=""):
        since = self.page.mark()
        self.page.navigate(self.server.url("index.html" + query))
        _, ready = self.page.wait_line("open the fixture", event("ready"), 30, since)
        return ready

    def touches_since(self, since, count):
        seen = []
        index = since
        while len(seen) < count:
            index, touch = self.page.wait_line("touch reaches the page", event("touch"), 10, index)
            seen.append((touch["type"], touch["x"], touch["y"]))
        return seen

    def test_the_screen_is_a_phone_with_touch(self):
        ready = self.open("?phone")
        self.assertEqual((ready["width"], ready["height"], ready["dpr"]), (390, 844, 2))
        self.assertTrue(ready["webgl2"])
        self.assertGreaterEqual(ready["touch"], 1)
        self.assertEqual(ready["query"], "?phone")

    def test_taps_and_strokes_arrive_at_their_points_in_order(self):
        self.open()
        cases = [
            ("tap", [(100, 200)], [("touchstart", 100, 200), ("touchend", 100, 200)]),
            ("stroke", [(50, 700), (80, 650), (120, 600), (170, 560)],
             [("touchstart", 50, 700), ("touchmove", 80, 650), ("touchmove", 120, 600),
              ("touchmove", 170, 560), ("touchend", 170, 560)]),
            ("corner", [(1, 1)], [("touchstart", 1, 1), ("touchend", 1, 1)]),
        ]
        for name, points, expected in cases:
            with self.subTest(name):
                since = self.page.mark()
                if len(points) == 1:
                    self.page.tap(*points[0])
                else:
                    self.page.stroke(points)
                self.assertEqual(self.touches_since(since, len(expected)), expected)

    def test_storage_survives_a_reload_but_not_a_new_browser(self):
        first = self.open()["loads"]
        self.assertEqual(self.open()["loads"], first + 1)
        with StaticServer(FIXTURE) as server, Browser() as other:
            page = other.new_page()
            page.navigate(server.url("index.html"))
            _, ready = page.wait_line("open in a second browser", event("ready"), 30)
        self.assertEqual(ready["loads"], 1)

    def test_screenshot_holds_the_pixels_drawn(self):
        self.open()
        blank = self.page.screenshot()
        self.assertTrue(looks_blank(picture_stats(blank)))
        since = self.page.mark()
        self.page.tap(100, 200)
        self.touches_since(since, 2)
        self.page.next_frame()
        self.page.next_frame()
        width, height, rows = png_pixels(self.page.screenshot())
        self.assertEqual((width, height), (780, 1688))
        # The fixture paints a touch at (x, y) in (x mod 255, y mod 255, 0.8 * 255).
        painted = rows[400][200]
        for got, want in zip(painted, (100, 200, 204)):
            self.assertAlmostEqual(got, want, delta=2)
        background = rows[1200][600]
        for got, want in zip(background, (15, 31, 48)):
            self.assertAlmostEqual(got, want, delta=2)

    def test_a_throwing_page_fails_the_waiting_step(self):
        with StaticServer(FIXTURE) as server, Browser() as other:
            page = other.new_page()
            page.navigate(server.url("index.html?throw"))
            with self.assertRaisesRegex(StepFailed, r"^wait for a line: the page failed: .*fixture asked to throw"):
                page.wait_line("wait for a line", lambda line: "never printed" in line, 30)
            self.assertIn("fixture asked to throw", page.dump_console())

    def test_a_silent_page_fails_the_step_on_its_bound(self):
        self.open()
        start = time.monotonic()
        with self.assertRaisesRegex(StepFailed, r"^see the impossible: not seen within 1.5 s"):
            self.page.wait_line("see the impossible", lambda line: "never printed" in line, 1.5, self.page.mark())
        self.assertLess(time.monotonic() - start, 10)


if __name__ == "__main__":
    unittest.main()
