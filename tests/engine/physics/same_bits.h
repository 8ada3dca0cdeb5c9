// Bit-for-bit comparison of Bullet's floats and vectors (x, y, z; the fourth lane is not
// Bullet's), for the tests that hold a faster path to Bullet's own results.
#pragma once

#include <cstring>

#include <LinearMath/btVector3.h>

namespace fftest {

inline bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}
inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace fftest
