// The conversions' fast paths against Bullet's own arithmetic, bit for bit.
#include "engine/physics/bullet_math.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "tests/engine/physics/same_bits.h"

namespace fftest {
namespace {

using engine::physics_detail::Compose;

// Four independent components cover all orientations once normalised. A draw too close to zero
// length has no usable direction, so the identity takes its place before the division.
btTransform RandomTransform(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), scale(-3.0f, 3.0f);
    btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
    if (q.length2() < 1e-6f) q = btQuaternion::getIdentity();
    // The exponent is cut to a whole number, about -12 to 12, so coordinates range from tiny
    // fractions to thousands: 0.5 with a scale of 2.6 gives int(10.4) = 10 and 0.5 * 1024 = 512.
    btVector3 origin(std::ldexp(unit(rng), int(scale(rng) * 4)), std::ldexp(unit(rng), int(scale(rng) * 4)),
                     std::ldexp(unit(rng), int(scale(rng) * 4)));
    return btTransform(q.normalized(), origin);
}

TEST(BulletMathTest, ComposeGivesBulletsProductBitForBit) {
    std::mt19937 rng(7);
    btTransform identity = btTransform::getIdentity();
    // A proper rotation, a half turn, whose zeros carry signs: == takes -0 and 0 as equal, the
    // bits do not.
    btTransform signedZeros(btMatrix3x3(-0.0f, 1, 0, 1, -0.0f, 0, 0, 0, -1), btVector3(-0.0f, 0.0f, -0.0f));
    for (int i = 0; i < 2000; ++i) {
        btTransform a = RandomTransform(rng), b = RandomTransform(rng);
        // Plain cases among the random ones: the identity and signed zeros on either side.
        if (i % 10 == 1) a = identity;
        if (i % 10 == 2) b = identity;
        if (i % 10 == 3) b = signedZeros;
        if (i % 10 == 4) a = signedZeros;
        // A product with its own inverse cancels almost to the identity, leaving little but
        // rounding.
        if (i % 10 == 5) b = a.inverse();
        btTransform want = a * b, got = Compose(a, b);
        for (int r = 0; r < 3; ++r) ASSERT_TRUE(SameBits(got.getBasis()[r], want.getBasis()[r])) << i << " row " << r;
        ASSERT_TRUE(SameBits(got.getOrigin(), want.getOrigin())) << i;
    }
}

}  // namespace
}  // namespace fftest
