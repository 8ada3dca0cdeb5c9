// render/trail_renderer: the points a moving node leaves behind, each kept for `time` game
// seconds, drawn as a camera-facing ribbon from the node (start width and colour) to the oldest
// point (end width and colour). Points are taken in LateUpdate, after the frame's movement.
#pragma once

#include <vector>

#include "engine/render/base_renderer.h"

namespace engine {

class TrailRenderer : public BaseRenderer {
    FF_COMPONENT(TrailRenderer)
public:
    float time = 0.5f;               // game seconds a point lives
    float minVertexDistance = 0.1f;  // metres the node moves before a new point is kept
    float startWidth = 0.2f;         // metres, at the node
    float endWidth = 0.0f;           // at the oldest point
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    bool emitting = true;            // while false no new points are kept
    BlendMode blend = BlendMode::Alpha;

    // Forgets every point (a pooled object taken again must not streak from its old place).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const;  // oldest first

    void LateUpdate() override;
    void Submit(const SubmitContext& context) const override;
    // Records the node's position at game time `now` and drops expired points.
    void Sample(float now);

private:
    struct Point {
        Vec3 position;
        float time;  // game seconds when kept
    };
    std::vector<Point> points_;  // oldest first
    float lastSample_ = 0;
};

}  // namespace engine
