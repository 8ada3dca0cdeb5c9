#include "engine/physics/pose_interpolation.h"

#include <algorithm>

#include "engine/core/singletons.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

struct Track {
    Ref<Rigidbody> body;
    Vec3 previousPosition{0}, currentPosition{0};
    Quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
    long seenAtStep = 0;
    int depth = 0;
};

// Tracks in slots that their bodies remember, so a step finds each body's track directly; a
// slot whose body went is given to the next new body.
struct History {
    std::vector<Track> tracks;
    std::vector<uint32_t> freeSlots;
    long step = 0;
};

History& H() { return Singletons::Instance<History>(); }

constexpr long kFreeSlot = -1;  // seenAtStep of a slot no track holds

}  // namespace

void PoseInterpolation::AfterStep() {
    History& h = H();
    ++h.step;
    // The physics binding already lists every body; no need to look through all components.
    static const std::vector<Ref<Rigidbody>> kNone;
    ScenePhysics* sp = ScenePhysics::IfExists();
    for (const Ref<Rigidbody>& ref : sp ? sp->bodies() : kNone) {
        Rigidbody* rb = ref.get();
        if (!rb || !rb->isActiveAndEnabled() || rb->isKinematic()) continue;
        uint32_t slot = rb->interpolationSlot_;
        bool known = slot < h.tracks.size() && h.tracks[slot].body.get() == rb;
        if (known && h.tracks[slot].seenAtStep == h.step) continue;  // listed twice
        if (!known) {
            if (h.freeSlots.empty()) {
                slot = uint32_t(h.tracks.size());
                h.tracks.emplace_back();
            } else {
                slot = h.freeSlots.back();
                h.freeSlots.pop_back();
            }
            h.tracks[slot] = Track{};
            h.tracks[slot].body = rb;
            rb->interpolationSlot_ = slot;
        }
        Track& t = h.tracks[slot];
        Vec3 p = rb->transform().position();
        Quat q = rb->transform().rotation();
        // A body not seen in the previous step starts without a past, so it does not smear.
        bool continuous = known && t.seenAtStep == h.step - 1;
        t.previousPosition = continuous ? t.currentPosition : p;
        t.previousRotation = continuous ? t.currentRotation : q;
        t.currentPosition = p;
        t.currentRotation = q;
        t.seenAtStep = h.step;
        t.depth = ScenePhysics::DepthOf(*rb);
    }
    // A track not seen for a step, or whose body went, frees its slot.
    for (uint32_t slot = 0; slot < h.tracks.size(); ++slot) {
        Track& t = h.tracks[slot];
        if (t.seenAtStep == kFreeSlot) continue;
        if (t.seenAtStep < h.step - 1 || !t.body) {
            t = Track{};
            t.seenAtStep = kFreeSlot;
            h.freeSlots.push_back(slot);
        }
    }
}

void PoseInterpolation::Reset() { H() = History{}; }

PoseInterpolation::Scope::Scope(float alpha) {
    History& h = H();
    std::vector<const Track*> live;
    for (const Track& t : h.tracks) {
        if (t.seenAtStep == h.step && t.body) live.push_back(&t);
    }
    // Parents first: a child's world pose is set against its parent's shown pose.
    std::stable_sort(live.begin(), live.end(), [](const Track* a, const Track* b) { return a->depth < b->depth; });
    for (const Track* t : live) {
        Transform& tr = t->body->transform();
        saved_.push_back({t->body, tr.localPosition(), tr.localRotation()});
        Vec3 p = math::Lerp(t->previousPosition, t->currentPosition, alpha);
        Quat q = math::Slerp(t->previousRotation, t->currentRotation, alpha);
        tr.SetPositionAndRotation(p, q);
    }
}

PoseInterpolation::Scope::~Scope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (Rigidbody* rb = it->body.get()) {
            rb->transform().RestoreLocalPose(it->localPosition, it->localRotation);
        }
    }
}

}  // namespace engine
