#include "game/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/trace.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/trap_sense.h"
#include "game/player/skill_stroke.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/camera_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/ui/util.h"

namespace game {
namespace {

constexpr size_t kKeptRecords = 256;  // a long run keeps only the newest strokes and presses

bool Fighting(RoleState s) { return s == RoleState::Move || s == RoleState::DrawMove || s == RoleState::ATK; }

// The body of the fighting enemy nearest to the fighter (world x, z); ties keep the first.
std::optional<engine::Vec2> NearestFightingEnemy(const engine::Vec3& fighter) {
    std::optional<engine::Vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& enemy : EnemyMgr::Instance().EnemyItemViewList()) {
        if (!enemy || !Fighting(enemy->State) || !enemy->BodyTR) continue;
        engine::Vec3 at = enemy->BodyTR->position();
        float d = glm::length(at - fighter);
        if (d < bestDistance) bestDistance = d, best = engine::Vec2(at.x, at.z);
    }
    return best;
}

// The bodies of all fighting enemies (world x, z), in the list's order.
std::vector<engine::Vec2> FightingEnemies() {
    std::vector<engine::Vec2> bodies;
    for (const auto& enemy : EnemyMgr::Instance().EnemyItemViewList()) {
        if (!enemy || !Fighting(enemy->State) || !enemy->BodyTR) continue;
        engine::Vec3 at = enemy->BodyTR->position();
        bodies.emplace_back(at.x, at.z);
    }
    return bodies;
}

// The recogniser's pattern id of a shape.
const char* ShapeName(DrawType type) {
    switch (type) {
        case DrawType::Circle: return "Circle";
        case DrawType::Triangle: return "Triangle";
        case DrawType::TriangleDown: return "TriangleDown";
        case DrawType::None: break;
    }
    return "None";
}

nlohmann::json Pair(engine::Vec2 v) { return {v.x, v.y}; }

// The index-th number of the van der Corput sequence in the base, in [0, 1).
float Halton(long index, int base) {
    float result = 0, scale = 1.0f / static_cast<float>(base);
    for (long i = index; i > 0; i /= base, scale /= static_cast<float>(base)) result += scale * static_cast<float>(i % base);
    return result;
}

template <class T>
void Keep(std::vector<T>& list, T item) {
    if (list.size() >= kKeptRecords) list.erase(list.begin());
    list.push_back(std::move(item));
}

}  // namespace

AutoplayBot::AutoplayBot(float frameSeconds, Emit emit, StrokeTuning tuning, AutoplayWaits waits, SkillTuning skills)
    : frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0f / 60.0f),
      emit_(std::move(emit)),
      tuning_(tuning),
      waits_(waits),
      skills_(skills) {
    // The advertisement sits over everything, so it is looked at first.
    buttons_ = {{AD_CLOSE_BUTTON, Frames(waits_.adClose)},
                {NEXT_BUTTON, Frames(waits_.press)},
                {START_BUTTON, Frames(waits_.press)}};
}

long AutoplayBot::Frames(float seconds) const { return std::max(1L, std::lround(seconds / frameSeconds_)); }

void AutoplayBot::Tick(long frame, engine::Vec2 screen) {
    if (!pending_.empty()) {
        ContinueStroke();
        if (pending_.empty()) strokeEnded_ = frame;
        return;
    }
    for (Button& button : buttons_) {
        if (PressWhenReady(button, frame)) return;
    }
    MaybeStroke(frame, screen);
}

bool AutoplayBot::PressWhenReady(Button& button, long frame) {
    std::optional<engine::Vec2> at = Util::ActiveNodeCentre(button.path);
    if (!at) {
        button.seenSince = -1;
        return false;
    }
    if (button.seenSince < 0) button.seenSince = frame;
    if (frame - button.seenSince < button.showDelay || frame < button.nextPress) return false;
    emit_(engine::PointerEventKind::Down, *at);
    emit_(engine::PointerEventKind::Up, *at);
    button.nextPress = frame + Frames(waits_.pressRetry);
    Keep(presses_, std::string(button.path));
    if (engine::Trace::Enabled()) engine::Trace::Write("autoplay", {{"op", "press"}, {"button", button.path}});
    return true;
}

void AutoplayBot::ContinueStroke() {
    // The finger moves one step per sampling interval of real time, whatever the frame rate: a
    // long frame sends several samples, a short one may send none.
    sampleBudget_ += frameSeconds_ / SAMPLE_SECONDS;
    while (!pending_.empty() && sampleBudget_ >= 1 - 1e-4f) {
        sampleBudget_ -= 1;
        SendSample();
    }
}

void AutoplayBot::SendSample() {
    engine::Vec2 at = pending_.front();
    if (!pressed_) {
        emit_(engine::PointerEventKind::Down, at);
        pressed_ = true;
        if (pending_.size() > 1) pending_.erase(pending_.begin());
        return;
    }
    emit_(engine::PointerEventKind::Drag, at);
    pending_.erase(pending_.begin());
    if (!pending_.empty()) return;
    // The last point: the finger lifts where it is.
    emit_(engine::PointerEventKind::Up, at);
    pressed_ = false;
}

const ArenaFloor& AutoplayBot::Floor() {
    engine::GameObject* level = LevelMgr::Instance().LevelObject();
    if (!floorRead_ || floorLevel_.get() != level) {
        floor_ = ArenaFloor::FromLevel(level);
        floorLevel_ = engine::Ref<engine::GameObject>(level);
        floorRead_ = true;
        wander_.reset();
    }
    return floor_;
}

engine::Vec2 AutoplayBot::WanderGoal(engine::Vec2 fighter) {
    if (!wander_ || glm::length(*wander_ - fighter) < 2 * tuning_.reach + tuning_.unitsPerStep * tuning_.minSteps) {
        // An even spread over the floor without drawing on the game's generator: a recorded
        // run then replays on the same random numbers without the bot.
        ++wanders_;
        wander_ = floor_.SafePointAt(Halton(wanders_, 2), Halton(wanders_, 3), Halton(wanders_, 5), tuning_.returnDepth);
    }
    return *wander_;
}

void AutoplayBot::MaybeStroke(long frame, engine::Vec2 screen) {
    if (BattleMgr::Instance().state != BattleState::Game || !Util::ActiveNodeCentre(DRAW_SURFACE)) {
        battleSeen_ = -1;
        return;
    }
    if (battleSeen_ < 0) {
        battleSeen_ = frame;
        nextStroke_ = frame + Frames(waits_.firstStroke);
        nextCast_ = frame + Frames(waits_.firstCast);
    }
    PlayerItemView* fighter = PlayerMgr::Instance().ItemView();
    if (!fighter || fighter->State == RoleState::None || fighter->State == RoleState::Die || !fighter->BodyTR) return;
    engine::Vec3 body = fighter->BodyTR->position();
    engine::Vec2 at(body.x, body.z);
    const ArenaFloor& floor = Floor();
    if (floor.Empty()) return;

    // A fling that would carry the fighter over the edge is answered at once, rest or not.
    bool mayRescue = frame >= strokeEnded_ + Frames(waits_.rescueGap) && frame >= battleSeen_ + Frames(waits_.firstStroke);
    engine::Rigidbody* rb = fighter->bodyRB.get();
    engine::Vec3 v = rb ? rb->velocity() : engine::Vec3(0);
    bool rescue = mayRescue && HeadingOffFloor(at, {v.x, v.z}, floor, waits_.lookAhead, tuning_.pathMargin * 0.5f) &&
                  floor.Clearance(at) < tuning_.returnDepth;
    if (frame < nextStroke_ && !rescue) return;
    if (!rescue && fighter->State == RoleState::Move && MaybeCast(frame, at, screen)) return;

    StrokePlan plan;
    if (rescue) {
        plan = PlanReturn(at, floor, tuning_);
    } else if (std::optional<TrapChoice> trap =
                   ButtonWorthPressing(LevelMgr::Instance().LevelObject(), at, FightingEnemies(),
                                       frame >= lastRepeatPress_ + Frames(waits_.repeatTrap))) {
        // Spikes stand only while the button is held: the fighter stays on it.
        if (trap->held && trap->hold) return;
        // Aim past the button's centre by the stroke's stopping distance, so the fighter lands on it.
        engine::Vec2 to = trap->button - at;
        float d = glm::length(to);
        engine::Vec2 past = d > 1e-3f ? trap->button + to / d * tuning_.reach : trap->button;
        plan = PlanStroke(at, past, WanderGoal(at), floor, tuning_);
        if (plan.reason == StrokeReason::Enemy) plan.reason = StrokeReason::Trap;
        if (trap->repeats) lastRepeatPress_ = frame;
    } else {
        plan = PlanStroke(at, NearestFightingEnemy(body), WanderGoal(at), floor, tuning_);
    }
    BeginStroke(frame, plan, at, screen);
}

engine::Vec2 AutoplayBot::FighterOnScreen(engine::Vec2 screen) const {
    // As the battle camera shows it; the middle of the screen without a camera.
    engine::Vec2 at = screen * 0.5f;
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    engine::Camera* camera = CameraMgr::Instance().camera.get();
    if (camera && view && view->BodyTR) {
        engine::Vec3 p = camera->WorldToScreenPoint(view->BodyTR->position());
        if (p.z > 0 && std::isfinite(p.x) && std::isfinite(p.y)) at = {p.x, p.y};
    }
    return at;
}

bool AutoplayBot::MaybeCast(long frame, engine::Vec2 fighter, engine::Vec2 screen) {
    if (frame < nextCast_) return false;
    std::optional<SkillChoice> choice = ChooseSkill(fighter, FightingEnemies(), skills_);
    if (!choice) return false;
    // Around the fighter, slid so the whole shape stays inside the screen's border; the screen
    // direction is the world direction (see StrokePixels).
    float keep = SKILL_RADIUS + tuning_.screenBorder;
    engine::Vec2 centre = FighterOnScreen(screen);
    centre.x = std::clamp(centre.x, keep, std::max(keep, screen.x - keep));
    centre.y = std::clamp(centre.y, keep, std::max(keep, screen.y - keep));
    pending_ = SkillStrokePixels(choice->type, centre, SKILL_RADIUS, choice->facing);
    if (pending_.empty()) return false;
    pressed_ = false;
    sampleBudget_ = 0;
    long drawing = Frames(static_cast<float>(pending_.size()) * SAMPLE_SECONDS);
    nextStroke_ = frame + drawing + 1 + Frames(waits_.castRest);
    nextCast_ = frame + drawing + 1 + Frames(waits_.castGap);
    Keep(casts_, CastRecord{frame, *choice, fighter});
    if (engine::Trace::Enabled()) {
        engine::Trace::Write("autoplay", {{"op", "cast"},
                                          {"shape", ShapeName(choice->type)},
                                          {"crowd", choice->crowd},
                                          {"fighter", Pair(fighter)},
                                          {"facing", Pair(choice->facing)}});
    }
    return true;
}

void AutoplayBot::BeginStroke(long frame, const StrokePlan& plan, engine::Vec2 fighter, engine::Vec2 screen) {
    pending_ = StrokePixels(FighterOnScreen(screen), plan, screen, tuning_);
    pressed_ = false;
    sampleBudget_ = 0;
    long drawing = Frames(static_cast<float>(pending_.size()) * SAMPLE_SECONDS);
    long rest = Frames(waits_.strokeRest);
    nextStroke_ = frame + drawing + 1 + rest;
    Keep(strokes_, StrokeRecord{frame, plan, fighter});
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Write("autoplay", {{"op", "stroke"},
                                      {"reason", StrokeReasonName(plan.reason)},
                                      {"steps", plan.steps},
                                      {"fighter", Pair(fighter)},
                                      {"goal", Pair(plan.goal)},
                                      {"from", Pair(pending_.front())},
                                      {"to", Pair(pending_.back())}});
}

}  // namespace game
