// One drawn line: a line renderer cloned from the template "Env/Line", reused from the player
// manager's list, shown while a stroke is drawn and faded out over HIDE_TIME game seconds after
// it ends. Plain view; main thread only.
#pragma once

#include <span>

#include "engine/render/color.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/player/draw_type.h"

namespace engine {
class LineRenderer;
}

namespace game {

class LineProxy {
public:
    static constexpr float HIDE_TIME = 1.0f;  // game seconds of fading

    // Keeps the object, its renderer and the colour of the renderer's shared material. An object
    // without a LineRenderer is logged; the view then shows nothing.
    explicit LineProxy(engine::GameObject* _itemGO);

    engine::GameObject* ItemGO() const { return itemGO_.get(); }
    engine::Transform* Trans() const;
    engine::LineRenderer* Lines() const { return lineRender.get(); }
    ItemState State = ItemState::None;

    // In use and shown.
    void SetData();
    // The renderer's points become a copy of points.
    void SetLine(std::span<const engine::Vec3> points);
    void HideLine() { isHide = true; }
    // The fade, once HideLine was asked: alpha 1 - curTime, free again after HIDE_TIME.
    void Update();
    // Sets "_Color" of the renderer's own material to lineColor with this alpha.
    void SetAlpha(float alpha);
    // Hidden at once and free: fade reset, no points, object inactive. Nothing for an inactive one.
    void ClearData();

    bool isHide = false;
    float curTime = 0;
    engine::Color lineColor = engine::Color::White();

private:
    engine::Ref<engine::GameObject> itemGO_;
    engine::Ref<engine::LineRenderer> lineRender;
};

}  // namespace game
