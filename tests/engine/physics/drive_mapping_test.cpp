#include "engine/physics/drive_mapping.h"

#include <cmath>
#include <cstring>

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

// The mapping written out in one piece, as the drive mapped every row before its per-drive terms
// were prepared once: a prepared drive must give these rows bit for bit.
DriveRow PlainMapping(const JointDrive& drive, float inertia, float h) {
    auto sanitized = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    DriveRow row;
    float k = sanitized(drive.positionSpring);
    float damper = sanitized(drive.positionDamper);
    if (!(inertia > 0) || !(h > 0) || (k == 0 && damper == 0)) return row;
    float f = drive.maximumForce;
    row.maxImpulse = std::isnan(f) || f < 0 ? 0.0f : std::isinf(f) ? f : f * h;
    if (row.maxImpulse == 0) return row;
    float c = damper + 2.0f * 1.0f * std::sqrt(k * inertia);
    float a = h * (h * k + c) / inertia;
    row.stiffness = k;
    row.damping = c;
    row.erp = (h * k) / (h * k + c);
    row.cfm = 1.0f / a;
    row.kind = row.cfm <= 0.5f ? DriveRow::Kind::Implicit : DriveRow::Kind::Impulse;
    return row;
}

bool SameBits(const DriveRow& a, const DriveRow& b) {
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.kind == b.kind && same(a.erp, b.erp) && same(a.cfm, b.cfm) && same(a.stiffness, b.stiffness) &&
           same(a.damping, b.damping) && same(a.maxImpulse, b.maxImpulse);
}

TEST(DriveMappingTest, APreparedDriveMapsEveryRowAsThePlainMapping) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const JointDrive drives[] = {{5000, 0, inf}, {1500, 0, inf},  {500, 0, inf}, {2000, 5, 40},  {25, 0, inf},
                                 {25, 0, 10},    {0, 12, inf},    {0, 0, inf},   {500, 0, 0},    {-500, 3, inf},
                                 {nan, 0, inf},  {500, 0, nan},   {inf, 0, inf}, {500, inf, inf}, {7.3f, 0.9f, 1e-30f}};
    const float inertias[] = {0.0021f, 0.0103f, 0.146f, 0.19f, 1.5f, 5.0f, 0, -1, nan, 1e-13f};
    const float steps[] = {0.01f, 0.02f, 1.0f / 120, 0, -0.01f};
    for (const JointDrive& d : drives) {
        for (float h : steps) {
            PreparedDrive prepared = PrepareDrive(d, h);
            for (float inertia : inertias) {
                DriveRow plain = PlainMapping(d, inertia, h);
                EXPECT_TRUE(SameBits(MapDrive(prepared, inertia), plain))
                    << "spring " << d.positionSpring << ", damper " << d.positionDamper << ", cap " << d.maximumForce
                    << ", inertia " << inertia << ", h " << h;
                EXPECT_TRUE(SameBits(MapDrive(d, inertia, h), plain));
            }
        }
    }
}

}  // namespace
}  // namespace engine
