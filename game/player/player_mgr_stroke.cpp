// The stroke side of the player manager: touch-down, drag steps, the path points, the lines
// and the recognition of a released stroke.
#include <chrono>
#include <future>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/task.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_event.h"
#include "game/core/co_delegator.h"
#include "game/data/object_pool.h"
#include "game/data/sound_cue_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/recognizer_component.h"
#include "game/player/stroke_tools.h"

namespace game {
namespace {

using GestureRecognizer::GestureData;
using GestureRecognizer::RecognitionResult;
using Outcome = std::optional<RecognitionResult>;

engine::Vec2 PointerPosition(const Args& args) { return Arg<engine::PointerEventData>(args, 0).position; }

// What a worker hands back: the outcome and the lines it logged, written by the main thread
// when it takes the outcome.
struct Recognition {
    // Empty when there was no recognizer to ask, which RecognizeShape treats as nothing
    // recognised.
    Outcome outcome;
    std::vector<engine::LogLine> log;
};

// The recognition of one stroke on a thread of its own, or in line where the target has none.
std::future<Recognition> StartRecognition(std::shared_ptr<const GestureRecognizer::Recognizer> recognizer,
                                          GestureData snapshot) {
    // The task owns its inputs: the shared pointer keeps the recognizer alive and the stroke is
    // moved in, so the main thread may clear its own data while this runs.
    return engine::RunTask([recognizer, snapshot = std::move(snapshot)]() -> Recognition {
        if (!recognizer) return {};
        // Has to exist before Recognize is called, so that the lines logged during recognition are
        // collected for the caller.
        engine::LogHold hold;
        Outcome outcome = recognizer->Recognize(snapshot, true);
        return {std::move(outcome), hold.Take()};
    });
}

// A wait of zero seconds only asks for the state, so polling it each frame does not stall the
// game.
bool Finished(const std::future<Recognition>& job) {
    return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

std::optional<engine::Vec3> PlayerMgr::CheckHit(engine::Vec2 point) const {
    return RayToPoint(point, RAY_DIS, "CreateArea", camera.get());
}

void PlayerMgr::OnCtrlDown(const Args& args) {
    engine::Vec2 p = PointerPosition(args);
    // The sampler starts even when the touch misses the drawing surface, so a later drag onto it
    // still yields samples.
    sampler.Begin(p, engine::Time::realtimeSinceStartup(), engine::Time::unscaledDeltaTime());
    CheckDown(p);
}

// Begins a stroke if the pixel lies over the drawing surface. On a miss only the input position
// and the sample count change; ctrlDown is not set, and DragSample calls this again at the first
// sample that hits.
void PlayerMgr::CheckDown(engine::Vec2 dataPoint) {
    lastInputPos = dataPoint;
    samplesSinceStep = 0;
    std::optional<engine::Vec3> hit = CheckHit(dataPoint);
    if (!hit) return;
    lastHitPos = *hit;
    if (!line) {
        CreateLine();
        data.lines.emplace_back();
    }
    // Set before AddLinePos so that the distance there is zero and a single point is added,
    // instead of a path drawn from the end of the previous stroke.
    lastPos = *hit;
    AddLinePos(*hit);
    ctrlDown = true;
    moveContinus = true;
}

void PlayerMgr::OnCtrlDrag(const Args& args) {
    engine::Vec2 at = PointerPosition(args);
    // One drag event can give several samples or none, as the sampler works on its own clock.
    for (engine::Vec2 p : sampler.Move(at, engine::Time::realtimeSinceStartup(), engine::Time::unscaledDeltaTime())) {
        DragSample(p);
    }
}

void PlayerMgr::DragSample(engine::Vec2 p) {
    std::optional<engine::Vec3> hit = CheckHit(p);
    if (!hit) return;
    // A stroke whose lines a restart cleared while the finger stayed down starts afresh.
    if (!ctrlDown || data.lines.empty()) {
        CheckDown(p);
        return;
    }
    // Counted before the distance filter, so the rejected samples are part of the step's time. Two
    // samples moving 10 pixels each along a line give 10, rejected, then 20, accepted, with a
    // count of 2.
    ++samplesSinceStep;
    // Measured from the last accepted sample, not the previous one, so a slow drag adds up until
    // it passes the limit.
    if (glm::distance(lastInputPos, p) <= LIMIT_DRAW) return;
    DragStep(p, *hit);
}

void PlayerMgr::DragStep(engine::Vec2 p, const engine::Vec3& hit) {
    engine::Vec3 d = engine::math::Normalized(hit - lastHitPos);
    lastMovePos = d;
    if (CanMove && itemView) {
        // The direction comes from points on the surface, while the sound below uses the distance
        // in pixels; both need the old last values, which is why those are overwritten only
        // afterwards.
        itemView->MoveToTarget({d.x, d.y});
        SoundCueMgr::Instance().Fling(glm::distance(lastInputPos, p), samplesSinceStep * StrokeSampler::kInterval);
    }
    lastInputPos = p;
    samplesSinceStep = 0;
    lastHitPos = hit;
    AddLinePos(hit);
    IsPlayerMove = true;
}

// Extends the visible line and the recognised gesture with the same points, so the shape judged is
// the shape drawn.
void PlayerMgr::AddLinePos(const engine::Vec3& pos) {
    if (data.lines.empty()) data.lines.emplace_back();
    auto& gesturePoints = data.lines.back().points;
    // A point practically equal to the last one is added once; interpolating would only pile up
    // copies of it.
    if (engine::math::Distance(pos, lastPos) >= engine::math::kEpsilon) {
        // The control point is the midpoint, so the path runs straight from the last point to the
        // new one.
        for (const engine::Vec3& point : Bezier(lastPos, (lastPos + pos) * 0.5f, pos, BEZIER_POINTS)) {
            AddPos(point);
            gesturePoints.emplace_back(point.x, point.y);
        }
    } else {
        gesturePoints.emplace_back(pos.x, pos.y);
        AddPos(pos);
    }
    lastPos = pos;
    if (line) line->SetLine(linePosList);
}

void PlayerMgr::AddPos(const engine::Vec3& pos) {
    // At the limit the oldest point makes room: the 1001st drops the first. Only the drawn line is
    // trimmed; the gesture keeps all its points.
    if (linePosList.size() >= MAX_LINE_POINTS) linePosList.erase(linePosList.begin());
    linePosList.push_back(pos);
}

void PlayerMgr::CreateLine() {
    line = nullptr;
    for (auto& candidate : lineProxyList) {
        // A line can be reused once its state is back to None and its scene object still exists.
        if (candidate->State == ItemState::None && candidate->ItemGO()) {
            line = candidate.get();
            break;
        }
    }
    if (!line) {
        ObjectPool& pool = ObjectPool::Instance();
        try {
            engine::GameObject* go = pool.GetObj("Env", "Line", pool.PoolTrans(), false);
            lineProxyList.push_back(std::make_unique<LineProxy>(go));
            line = lineProxyList.back().get();
        } catch (const std::runtime_error&) {
            // The stroke goes on without a line: AddLinePos skips the drawing but still collects
            // gesture points, so the shape can be recognised.
            engine::Log::Error("PlayerMgr: no line template; the stroke is not drawn");
            return;
        }
    }
    line->SetData();
}

// Hides the lines without touching the gesture points, so a stroke in progress can still be
// recognised at release.
void PlayerMgr::OnHideLine(const Args&) {
    for (auto& l : lineProxyList) l->ClearData();
    line = nullptr;
}

void PlayerMgr::OnCtrlUp(const Args&) {
    // The sampler's last sample is handled before ctrlDown is tested, since it can still complete
    // the stroke, or even begin one.
    if (std::optional<engine::Vec2> last = sampler.End()) DragSample(*last);
    if (!ctrlDown) return;
    // RecognizeShape copies data.lines as its first act and has to get there before ClearStroke
    // empties them. The liveness token ties the routine to this manager, whose members it uses
    // after waiting.
    CoDelegator::Coroutine(RecognizeShape(), "RecognizeShape", liveness.Token());
    ctrlDown = false;
    if (line) line->isHide = true;
    ClearStroke();
}

void PlayerMgr::ClearStroke() {
    line = nullptr;
    data.lines.clear();
    linePosList.clear();
}

engine::Routine PlayerMgr::RecognizeShape() {
    GestureData snapshot{data.lines};
    Recognizer* component = recognizer.get();
    std::future<Recognition> job = StartRecognition(component ? component->Snapshot() : nullptr, snapshot);
    if (engine::Time::deterministic()) {
        // The machine's speed must not decide on which frame the skill comes.
        const long due = engine::Time::frameCount() + RECOGNITION_FRAMES;
        while (engine::Time::frameCount() < due) co_await engine::NextFrame{};
    } else {
        while (!Finished(job)) co_await engine::NextFrame{};
    }
    // Waits for the worker if it is still busy, which can happen only in the deterministic branch,
    // and rethrows an exception the worker ended with.
    Recognition done = job.get();
    engine::Log::Write(done.log);
    const Outcome& result = done.outcome;
    // The threshold itself is enough: at the default 0.75 a score of 0.75 passes, while 0.74 turns
    // the id into "None".
    bool accepted = result && result->gesture && result->score.score() >= scoreToAccept;
    std::string id = accepted ? result->gesture->id : "None";
    // Patterns of accidental shapes are accepted like any other and cast nothing: the trace's
    // id is the skill shape cast, "best" names the pattern either way.
    bool casts = DrawTypeForId(id) != DrawType::None;
    engine::Trace::Write("recognized", {{"id", casts ? nlohmann::json(id) : nlohmann::json(nullptr)},
                                        {"score", result ? result->score.score() : 0.0f},
                                        {"best", result && result->gesture ? nlohmann::json(result->gesture->id)
                                                                           : nlohmann::json(nullptr)}});
    if (result) {
        std::vector<engine::Vec2> points;
        if (!snapshot.lines.empty()) points = snapshot.lines.back().points;
        RecognizeCallBack(id, points);
    }
    co_await engine::NextFrame{};
}

void PlayerMgr::RecognizeCallBack(const std::string& id, const std::vector<engine::Vec2>&) {
    if (!itemView || id.empty()) return;
    SoundCueMgr& cues = SoundCueMgr::Instance();
    // The sound is started just before its skill in each case; a new shape needs an entry in
    // DrawTypeForId as well as a case here.
    switch (DrawTypeForId(id)) {
        case DrawType::Circle:
            cues.SkillCircle();
            itemView->SkillCirecle();
            break;
        case DrawType::Triangle:
            cues.SkillTriangle();
            itemView->SkillTriangle();
            break;
        case DrawType::TriangleDown:
            cues.SkillTriangleDown();
            itemView->SkillTriangleDown();
            break;
        case DrawType::None: break;
    }
}

}  // namespace game
