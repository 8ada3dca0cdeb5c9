// The player's side of a battle: turns the finger on the battle screen into play (a visible
// line, a glove fling per accepted drag step, a shape recognised on a worker thread at release),
// owns the fighter's view and recreates its character for every level, picks its target, and
// turns enemy hits, bonuses and its death into calls and messages. Main thread only, except the
// recognition worker, which gets a private copy of the stroke.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/player/gesture/gesture_data.h"
#include "game/player/line_proxy.h"
#include "game/player/stroke_sampler.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerItemView;
class Recognizer;

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    static constexpr int DEFAULT_PLAYER_BLOOD = 200;
    static constexpr float RAY_DIS = 100;     // units the pointer ray reaches
    static constexpr float LIMIT_DRAW = 15;   // pixels a drag sample must move to count
    static constexpr size_t MAX_LINE_POINTS = 1000;  // points the visible line keeps
    static constexpr int BEZIER_POINTS = 10;  // path points per drag step
    static constexpr size_t MAX_ARROWS = 20;  // off-screen enemies shown by arrows
    // In a deterministic run a release's recognition is taken this many frames after the
    // release, waiting for the worker there if it has not finished.
    static constexpr long RECOGNITION_FRAMES = 6;

    PlayerMgr();
    ~PlayerMgr();

    // The recognizer from "Env/Recognizer", the camera tagged "UICamera", the first character,
    // then the message handlers.
    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void StartBattle();
    // Runs the character and the line fades while the battle state is Game or GameOver.
    void Update();
    void FixedUpdate();

    PlayerItemView* ItemView() const { return itemView.get(); }

    void CreateView();
    void GetATKTarget();
    // Touch-down at a screen pixel.
    void CheckDown(engine::Vec2 dataPoint);
    // The point of the drawing surface under a screen pixel, if any.
    std::optional<engine::Vec3> CheckHit(engine::Vec2 point) const;
    void CreateLine();
    void AddLinePos(const engine::Vec3& pos);
    void AddPos(const engine::Vec3& pos);
    // Recognises the stroke just released on a worker thread, polled once per frame.
    engine::Routine RecognizeShape();
    // Casts the skill of a recognised id ("Circle", "Triangle", "TriangleDown"); others do nothing.
    void RecognizeCallBack(const std::string& id, const std::vector<engine::Vec2>& points);
    // Degrees between (a - pos) and (b - pos), negative when b lies clockwise of a seen from above
    // (for a one unit along +z: enemies on the +x side).
    static float GetAngle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& pos);

    void OnCtrlUp(const Args& args);
    void OnHideLine(const Args& args);
    void OnCtrlDown(const Args& args);
    void OnCtrlDrag(const Args& args);
    void OnEnemyATK(const Args& args);
    void OnSkillStart(const Args& args);
    void OnSkillComplete(const Args& args);
    void OnRestartGame(const Args& args);
    void OnPlayerDeath(const Args& args);
    void OnShowNearEnemy(const Args& args);
    void OnBeforeBattleBonus(const Args& args);
    void OnPlayerMoveComplete(const Args& args);
    void OnLevelCreateComplete(const Args& args);

    // ---- fields, in the design's order ----
    std::unique_ptr<PlayerItemView> itemView;  // made once, rebound every level
    bool IsPlayerMove = false;  // the first accepted drag step of the battle happened
    engine::Ref<engine::Camera> camera;  // the user-interface camera
    LineProxy* line = nullptr;  // the current stroke's line, one of lineProxyList
    engine::Vec2 lastInputPos{0};  // pixels, last accepted sample
    int samplesSinceStep = 0;      // samples taken since then: the stroke time the step took
    engine::Vec3 lastPos{0};       // world, last path point
    engine::Vec3 lastHitPos{0};    // world, surface point of the last accepted sample
    engine::Vec3 lastMovePos{0};   // unit direction of the last accepted drag step
    bool ctrlDown = false;     // a stroke is in progress
    bool moveContinus = false;  // the stroke may still switch to the continuous push
    std::vector<std::unique_ptr<LineProxy>> lineProxyList;  // every line made; reused
    std::vector<engine::Vec3> linePosList;  // the visible line's points, oldest first
    engine::Ref<Recognizer> recognizer;
    float scoreToAccept = 0.75f;
    GestureRecognizer::GestureData data;  // one GestureLine per stroke begun since the release
    bool CanMove = true;  // drag steps fling the glove; false while a skill plays
    engine::Liveness liveness;  // held by the recognition routine, which captures this

    // The pointer's samples on a fixed clock (the drag handler takes them, not the raw events).
    StrokeSampler sampler;

private:
    // One pointer sample of a drag: begins the stroke, or passes the 15-pixel filter to a step.
    void DragSample(engine::Vec2 p);
    void DragStep(engine::Vec2 p, const engine::Vec3& hit);
    void ClearStroke();
    void FindCamera();
};

}  // namespace game
