#include "engine/physics/drive_mapping.h"

#include <cmath>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kH = 0.01f;  // one substep of the world's default two

TEST(DriveMappingTest, StiffDriveBecomesASoftLockedRowWithTheSpringAndDamperAsked) {
    // Forearm-like axis: spring 500 on 0.01 kg·m² is far stiffer than an explicit spring allows.
    JointDrive d{500.0f, 0.0f, std::numeric_limits<float>::infinity()};
    DriveRow row = MapDrive(d, 0.01f, kH);
    ASSERT_EQ(row.kind, DriveRow::Kind::Implicit);
    // The soft row realises k = erp / (h · cfm_abs) with cfm_abs = cfm / I.
    float cfmAbsolute = row.cfm / 0.01f;
    EXPECT_NEAR(row.erp / (kH * kH * cfmAbsolute), 500.0f, 0.5f);
    // Damping: the preset has none, the mapping adds critical damping for the axis alone.
    EXPECT_NEAR(row.damping, 2.0f * std::sqrt(500.0f * 0.01f), 1e-3f);
    EXPECT_NEAR((1.0f - row.erp) / (kH * cfmAbsolute), row.damping, 0.01f);
    EXPECT_TRUE(std::isinf(row.maxImpulse));
}

TEST(DriveMappingTest, WeakDriveBecomesAnImpulseRowBecauseASoftRowWouldDiverge) {
    // The limp drive (25) on a heavy torso axis: ωh is tiny and cfm would be far above 1.
    DriveRow row = MapDrive(JointDrive{25.0f, 0.0f, std::numeric_limits<float>::infinity()}, 1.5f, kH);
    ASSERT_EQ(row.kind, DriveRow::Kind::Impulse);
    EXPECT_GT(row.cfm, 1.0f);
    // The impulse is the spring's own: k e h at rest.
    float impulse = DriveImpulse(row, 1.5f, kH, 0.1f, 0.0f);
    EXPECT_NEAR(impulse, 25.0f * 0.1f * kH, 1e-6f);
    // Moving toward the target reduces the push, moving away raises it.
    EXPECT_LT(DriveImpulse(row, 1.5f, kH, 0.1f, 1.0f), impulse);
    EXPECT_GT(DriveImpulse(row, 1.5f, kH, 0.1f, -1.0f), impulse);
}

TEST(DriveMappingTest, ForceCapBoundsTheImpulsePerStep) {
    DriveRow row = MapDrive(JointDrive{25.0f, 0.0f, 10.0f}, 1.5f, kH);
    EXPECT_FLOAT_EQ(row.maxImpulse, 10.0f * kH);
    EXPECT_FLOAT_EQ(DriveImpulse(row, 1.5f, kH, 100.0f, 0.0f), 10.0f * kH);
    EXPECT_FLOAT_EQ(DriveImpulse(row, 1.5f, kH, -100.0f, 0.0f), -10.0f * kH);
}

TEST(DriveMappingTest, DrivesThatCannotActGiveNoRow) {
    struct Case {
        const char* name;
        JointDrive drive;
        float inertia;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"no spring, no damper", {0, 0, inf}, 1.0f},
        {"zero force cap", {500, 0, 0}, 1.0f},
        {"negative spring", {-500, 0, inf}, 1.0f},
        {"nan spring", {std::nanf(""), 0, inf}, 1.0f},
        {"nan force cap", {500, 0, std::nanf("")}, 1.0f},
        {"no inertia (both bodies fixed)", {500, 0, inf}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapDrive(c.drive, c.inertia, kH).kind, DriveRow::Kind::None) << c.name;
    }
}

TEST(DriveMappingTest, EveryDesignStrengthMapsToAConvergentRowOnEveryPartSize) {
    const float springs[] = {5000, 1500, 500, 2000, 25};
    const float inertias[] = {0.002f, 0.01f, 0.1f, 1.0f, 5.0f};  // glove axis .. whole torso
    for (float k : springs) {
        for (float inertia : inertias) {
            DriveRow row = MapDrive(JointDrive{k, 0, std::numeric_limits<float>::infinity()}, inertia, kH);
            ASSERT_NE(row.kind, DriveRow::Kind::None);
            if (row.kind == DriveRow::Kind::Implicit) {
                EXPECT_LE(row.cfm, DriveMappingTuning{}.maxImplicitCfm) << k << " on " << inertia;
            }
            EXPECT_GT(row.erp, 0.0f);
            EXPECT_LE(row.erp, 1.0f);
        }
    }
}

}  // namespace
}  // namespace engine
