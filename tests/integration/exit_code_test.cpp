// Runs that cannot do what their flags ask end with a reason on stderr and a failing exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace {

using fftest::GameRun;
using fftest::RunGame;
using fftest::TempDir;

// Each case must exit with exactly 1 and have its text somewhere in stderr. Three frames of 0.02 s
// cover about 0.06 s, so a screenshot at 0.02 falls inside the run and one at 9 never comes due;
// the missing "none" folder makes the last one fail at writing.
TEST(ExitCodeTest, WhatARunCouldNotDoFailsIt) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string save = (dir.path() / "save").string();
    struct Case {
        const char* name;
        bool offscreen;  // a GL context through SDL's offscreen driver
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {"strokes from a folder", false, {"--recognize", folder}, "cannot open " + folder + ": it is a folder"},
        {"screenshot without a context", false,
         {"--headless", "--dt", "0.02", "--frames", "3", "--save-dir", save, "--screenshot", "0.02:a.png"},
         "screenshot a.png not written: it needs a GL context"},
        {"screenshot after the end", false,
         {"--headless", "--dt", "0.02", "--frames", "3", "--save-dir", save, "--screenshot", "9:late.png"},
         "screenshot late.png not written: the run ended before 9 s"},
        {"screenshot into a missing folder", true,
         {"--dt", "0.02", "--frames", "3", "--save-dir", save, "--screenshot", "0.02:" + folder + "/none/b.png"},
         "screenshot " + folder + "/none/b.png not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is set in the test process itself, so it is removed right after the run;
        // otherwise the following cases and tests would get the offscreen driver too.
        if (c.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        GameRun run = RunGame(c.args, dir.path());
        if (c.offscreen) unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(run.exitCode, 1) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.error), std::string::npos) << run.stderrText;
    }
}

// The counterpart to the failing cases: the same three short frames, but with a path that can be
// written, must give exit code 0 and leave the file behind.
TEST(ExitCodeTest, AScreenshotThatIsWrittenLeavesTheRunSuccessful) {
    TempDir dir;
    const std::string png = (dir.path() / "menu.png").string();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameRun run = RunGame({"--dt", "0.02", "--frames", "3", "--save-dir", (dir.path() / "save").string(),
                           "--screenshot", "0.02:" + png},
                          dir.path());
    unsetenv("SDL_VIDEODRIVER");
    // Checked before the exit code, since a run without a context fails with 1, as the test above
    // demands, and would look like a broken screenshot on a machine that merely lacks GL.
    if (run.stderrText.find("it needs a GL context") != std::string::npos) GTEST_SKIP() << "no GL context here";
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(std::filesystem::exists(png));
}

}  // namespace
