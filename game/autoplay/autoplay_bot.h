// The --autoplay bot: plays the game by itself through the pointer path a finger uses (the
// same entry as --script's steps). It presses FIGHT! on the main menu, draws strokes from the
// fighter toward the nearest fighting enemy while keeping it away from the floor's edges,
// presses the result window's button after a win or a loss, and closes advertisements, so a
// long run plays arena after arena. It reads the managers' state; nothing in the game calls it.
// Its waits are counted in frames and it draws no random numbers (the game's generator stays the
// game's), so a run with --dt and --seed plays the same way every time and a --record of it
// replays without the bot. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_event.h"
#include "game/autoplay/arena_floor.h"
#include "game/autoplay/skill_choice.h"
#include "game/autoplay/stroke_plan.h"

namespace engine {
class GameObject;
}

namespace game {

// Waits, in seconds of the run's nominal frame time (turned into frames once).
struct AutoplayWaits {
    float press = 1.0f;        // a button is pressed this long after it shows (windows tween in)
    float adClose = 3.5f;      // an advertisement is watched through its countdown
    float pressRetry = 1.5f;   // a button still showing after a press is pressed again
    float firstStroke = 1.0f;  // from the battle window's opening to the first stroke
    float strokeRest = 0.7f;   // between strokes
    float rescueGap = 0.25f;   // after a stroke, before a pull back from the edge may start
    float lookAhead = 0.5f;    // how far ahead the fighter's flight is checked against the edge
    float repeatTrap = 4.0f;   // between two trips to a button that fires on every press
    float castRest = 2.0f;     // after a skill's shape, before the next stroke (the move plays)
    float castGap = 4.0f;      // from one skill's shape to the next
    float firstCast = 3.0f;    // from the battle window's opening to the first skill's shape
};

class AutoplayBot {
public:
    // Where the bot's finger goes: one pointer event at a screen pixel (origin bottom-left).
    using Emit = std::function<void(engine::PointerEventKind kind, engine::Vec2 pixels)>;

    inline static const char* START_BUTTON = "Win_MainWindow/Root/btnStart";
    inline static const char* NEXT_BUTTON = "Win_GameOverWindow/Root/btnNext";
    inline static const char* AD_CLOSE_BUTTON = "AdManager/AdCanvas/AdPanel/Card/btnClose";
    inline static const char* DRAW_SURFACE = "Win_BattleWindow/Root/imgCtrl";
    // Real seconds between two pointer samples of a stroke, the rate the game samples a finger.
    static constexpr float SAMPLE_SECONDS = 1.0f / 60.0f;
    // Pixels from the centre of a skill's shape to its rim: a thumb's circle on a phone.
    static constexpr float SKILL_RADIUS = 150;

    // frameSeconds: the run's nominal frame time (--dt, else 1/60).
    AutoplayBot(float frameSeconds, Emit emit, StrokeTuning tuning = {}, AutoplayWaits waits = {},
                SkillTuning skills = {});

    // Once a frame, before the frame's input is routed: at most one press or one stroke sample.
    void Tick(long frame, engine::Vec2 screen);

    struct StrokeRecord {
        long frame = 0;
        StrokePlan plan;
        engine::Vec2 fighter{0};  // world x, z when the stroke began
    };
    // The strokes begun so far, oldest first.
    const std::vector<StrokeRecord>& Strokes() const { return strokes_; }
    struct CastRecord {
        long frame = 0;
        SkillChoice choice;
        engine::Vec2 fighter{0};  // world x, z when the shape began
    };
    // The skills' shapes drawn so far, oldest first.
    const std::vector<CastRecord>& Casts() const { return casts_; }
    // Button presses so far, by path, in order.
    const std::vector<std::string>& Presses() const { return presses_; }

private:
    struct Button {
        const char* path;
        long showDelay;
        long seenSince = -1;
        long nextPress = 0;
    };

    long Frames(float seconds) const;
    bool PressWhenReady(Button& button, long frame);
    void ContinueStroke();
    void SendSample();
    void MaybeStroke(long frame, engine::Vec2 screen);
    void BeginStroke(long frame, const StrokePlan& plan, engine::Vec2 fighter, engine::Vec2 screen);
    bool MaybeCast(long frame, engine::Vec2 fighter, engine::Vec2 screen);
    engine::Vec2 FighterOnScreen(engine::Vec2 screen) const;
    const ArenaFloor& Floor();
    engine::Vec2 WanderGoal(engine::Vec2 fighter);

    float frameSeconds_;
    Emit emit_;
    StrokeTuning tuning_;
    AutoplayWaits waits_;
    SkillTuning skills_;
    std::vector<Button> buttons_;
    std::vector<engine::Vec2> pending_;  // the current stroke's pointer samples still to send
    bool pressed_ = false;               // the current stroke's press has been sent
    float sampleBudget_ = 0;             // samples due and not yet sent
    long battleSeen_ = -1;               // frame the draw surface showed, -1 while hidden
    long nextStroke_ = 0;
    long strokeEnded_ = 0;
    long lastRepeatPress_ = -1000000;  // frame of the last stroke to a cannon battery's button
    engine::Ref<engine::GameObject> floorLevel_;
    bool floorRead_ = false;
    ArenaFloor floor_;
    std::optional<engine::Vec2> wander_;
    long wanders_ = 0;  // wander points chosen so far
    long nextCast_ = 0;
    std::vector<StrokeRecord> strokes_;
    std::vector<CastRecord> casts_;
    std::vector<std::string> presses_;
};

}  // namespace game
