#include "game/player/skill_stroke.h"

#include <cmath>

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSteps = 28;
constexpr int kEdgeSteps = 8;

engine::Vec2 Dir(float radians) { return {std::cos(radians), std::sin(radians)}; }

std::vector<engine::Vec2> Circle(engine::Vec2 centre, float radius, float facing) {
    // Counter-clockwise, ending where the tangent points along facing.
    float end = facing - kPi / 2;
    std::vector<engine::Vec2> out;
    for (int i = 0; i <= kCircleSteps; ++i) {
        out.push_back(centre + radius * Dir(end + 2 * kPi * static_cast<float>(i) / kCircleSteps));
    }
    return out;
}

// The triangle through its corners, starting at the corner and in the turn whose last edge
// points nearest facing.
std::vector<engine::Vec2> Triangle(engine::Vec2 centre, float radius, float apexAngle, float facing) {
    engine::Vec2 corners[3];
    for (int i = 0; i < 3; ++i) corners[i] = centre + radius * Dir(apexAngle + 2 * kPi * i / 3.0f);
    int bestStart = 0;
    int bestTurn = 1;
    float bestDot = -2;
    engine::Vec2 want = Dir(facing);
    for (int turn : {1, -1}) {
        for (int start = 0; start < 3; ++start) {
            engine::Vec2 from = corners[(start + 2 * turn + 3) % 3];
            engine::Vec2 last = glm::normalize(corners[start] - from);
            float d = glm::dot(last, want);
            if (d > bestDot) {
                bestDot = d;
                bestStart = start;
                bestTurn = turn;
            }
        }
    }
    std::vector<engine::Vec2> out;
    for (int e = 0; e < 3; ++e) {
        engine::Vec2 a = corners[(bestStart + e * bestTurn + 3) % 3];
        engine::Vec2 b = corners[(bestStart + (e + 1) * bestTurn + 3) % 3];
        for (int k = 0; k < kEdgeSteps; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / kEdgeSteps));
    }
    out.push_back(corners[bestStart]);
    return out;
}

}  // namespace

std::vector<engine::Vec2> SkillStrokePixels(DrawType type, engine::Vec2 centre, float radius, engine::Vec2 facing) {
    float angle = glm::length(facing) > 1e-6f ? std::atan2(facing.y, facing.x) : kPi / 2;
    switch (type) {
        case DrawType::Circle: return Circle(centre, radius, angle);
        case DrawType::Triangle: return Triangle(centre, radius, kPi / 2, angle);
        case DrawType::TriangleDown: return Triangle(centre, radius, -kPi / 2, angle);
        case DrawType::None: break;
    }
    return {};
}

}  // namespace game
