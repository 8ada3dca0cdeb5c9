// The ragdoll sandbox on the real executable: a fighter left alone stands, and nothing blows up.
#include <gtest/gtest.h>

#include <cmath>

#include "support/run_game.h"

namespace {

// Runs the ragdoll sandbox for 30 seconds at a fixed 0.02 step and holds every half-second probe
// against the first one. The root must keep 85% of its starting height and stay within 0.5 of its
// starting point in the x-z plane.
TEST(SandboxTest, AFighterLeftAloneStandsForThirtySeconds) {
    fftest::TempDir dir;
    fftest::GameRun run = fftest::RunGame({"--headless", "--sandbox", "ragdoll", "--dt", "0.02", "--seconds", "30",
                                           "--probe", "0.5", "--save-dir", dir.path().string()},
                                          dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    auto probes = run.Events("probe");
    // Thirty seconds at one probe per 0.5 s gives about 60, so a trace cut short fails here.
    ASSERT_GE(probes.size(), 55u);
    const auto& first = probes.front()["ragdolls"].at(0)["root"];
    float startY = first[1], startX = first[0], startZ = first[2];
    for (const auto& p : probes) {
        const auto& r = p["ragdolls"].at(0);
        float y = r["root"][1], x = r["root"][0], z = r["root"][2];
        EXPECT_TRUE(r["balanced"].get<bool>()) << p.dump();
        EXPECT_GT(y, startY * 0.85f) << p.dump();
        EXPECT_LT(std::hypot(x - startX, z - startZ), 0.5f) << p.dump();
        for (int i = 0; i < 3; ++i) EXPECT_LT(std::abs(r["velocity"][i].get<float>()), 300.0f);
    }
}

}  // namespace
