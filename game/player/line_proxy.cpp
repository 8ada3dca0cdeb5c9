/*
 * Draws one stroke through a line renderer and fades it through the alpha of that renderer's
 * material. SetData puts the view in use, SetLine feeds it points, and once isHide is set, Update
 * counts curTime up until ClearData frees the view.
 */
#include "game/player/line_proxy.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"

namespace game {

LineProxy::LineProxy(engine::GameObject* _itemGO) : itemGO_(_itemGO) {
    if (!_itemGO) return;
    lineRender = _itemGO->GetComponent<engine::LineRenderer>();
    if (!lineRender) {
        engine::Log::Error("LineProxy: " + _itemGO->name() + " has no LineRenderer; the stroke is not drawn");
        return;
    }
    if (auto shared = lineRender->sharedMaterial()) lineColor = shared->color;
}

engine::Transform* LineProxy::Trans() const {
    engine::GameObject* go = itemGO_.get();
    return go ? &go->transform() : nullptr;
}

void LineProxy::SetData() {
    State = ItemState::Use;
    if (engine::GameObject* go = itemGO_.get()) go->SetActive(true);
}

void LineProxy::SetLine(std::span<const engine::Vec3> points) {
    if (engine::LineRenderer* r = lineRender.get()) r->SetPositions(points);
}

void LineProxy::Update() {
    if (State != ItemState::Use || !isHide) return;
    curTime += engine::Time::deltaTime();
    // Alpha falls with elapsed time: 0.25 seconds into the fade it is 0.75.
    SetAlpha(1 - curTime);
    if (curTime >= HIDE_TIME) ClearData();
}

void LineProxy::SetAlpha(float alpha) {
    if (engine::LineRenderer* r = lineRender.get()) r->material()->color = lineColor.WithAlpha(alpha);
}

void LineProxy::ClearData() {
    engine::GameObject* go = itemGO_.get();
    if (!go || !go->activeSelf()) return;
    curTime = 0;
    isHide = false;
    // The material keeps its last alpha, so without this a reused line would start out
    // transparent.
    SetAlpha(1);
    if (engine::LineRenderer* r = lineRender.get()) r->SetPositionCount(0);
    State = ItemState::None;
    go->SetActive(false);
}

}  // namespace game
