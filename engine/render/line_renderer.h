// render/line_renderer: a camera-facing polyline through a list of points, with widths and
// colours that run from start to end; the material's colour ("_Color") tints it.
#pragma once

#include <span>
#include <vector>

#include "engine/render/base_renderer.h"

namespace engine {

class LineRenderer : public BaseRenderer {
    FF_COMPONENT(LineRenderer)
public:
    float startWidth = 0.1f;  // metres
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;  // else points are in the node's space
    bool loop = false;          // joins the last point to the first
    bool roundCaps = true;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with copies of the last point (or the origin); shrinks from the end.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored.
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> positions);
    const std::vector<Vec3>& positions() const { return positions_; }

    void Submit(const SubmitContext& context) const override;

private:
    std::vector<Vec3> positions_;
};

}  // namespace engine
