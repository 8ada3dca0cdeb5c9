// The arrows at the screen's edge that point at fighting enemies outside the screen: a
// user-interface component on a full-screen panel of the battle screen. Each angle of a
// ShowNearEnemy post becomes one arrow turned about the screen centre with its tip pushed out to
// a rectangle just inside the border. Arrows are cloned from the hidden child "dir" on demand and
// reused, never destroyed. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/broadcast.h"
#include "game/core/node_ref.h"

namespace engine {
class RectTransform;
}

namespace game {

// One arrow: its own rectangle (turned about the screen centre) and the visible "imgArrow".
class DirItemView {
public:
    explicit DirItemView(engine::GameObject* _itemGo);
    void SetData();
    void ClearData();

    engine::Ref<engine::RectTransform> dirRT;
    engine::Ref<engine::RectTransform> iconRT;
    engine::Ref<engine::GameObject> itemGo;
};

class DirProxy : public engine::Component {
    FF_COMPONENT(DirProxy)
public:
    static constexpr float REFERENCE_WIDTH = 750;
    static constexpr float MARGIN = 50;  // between the arrows' rectangle and the screen border

    // ---- fields, in the design's order ----
    float wide = 0;   // centre to the arrows' rectangle, horizontally, interface units
    float heigh = 0;  // and vertically
    engine::Ref<engine::GameObject> itemPrefab;
    NodeRef transListParent;
    std::vector<std::unique_ptr<DirItemView>> itemProxyList;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnGameWin(const Args& args);
    void OnGameLoss(const Args& args);
    // [0]: angles in degrees (std::vector<float>), nearest enemy first.
    void OnShowNearEnemy(const Args& args);
    void OnHideNearEnemy(const Args& args);

    void ClearData();
    void ShowDir(const std::vector<float>& list);
    void SetPos(DirItemView& itemView, float angle);
    // Distance from the centre to an arrow's tip at that angle.
    float TipDistance(float angle) const;
};

}  // namespace game
