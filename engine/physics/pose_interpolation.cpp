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

struct History {
    std::unordered_map<const Rigidbody*, Track> tracks;
    long step = 0;
};

History& H() { return Singletons::Instance<History>(); }

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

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
        auto [it, fresh] = h.tracks.try_emplace(rb);
        Track& t = it->second;
        if (!fresh && t.seenAtStep == h.step && t.body.get() == rb) continue;
        Vec3 p = rb->transform().position();
        Quat q = rb->transform().rotation();
        // A body not seen in the previous step starts without a past, so it does not smear.
        bool continuous = !fresh && t.seenAtStep == h.step - 1 && t.body.get() == rb;
        if (!continuous) t.body = rb;
        t.previousPosition = continuous ? t.currentPosition : p;
        t.previousRotation = continuous ? t.currentRotation : q;
        t.currentPosition = p;
        t.currentRotation = q;
        t.seenAtStep = h.step;
        t.depth = DepthOf(rb->transform());
    }
    std::erase_if(h.tracks, [&](const auto& kv) { return kv.second.seenAtStep < h.step - 1 || !kv.second.body; });
}

void PoseInterpolation::Reset() { H() = History{}; }

PoseInterpolation::Scope::Scope(float alpha) {
    History& h = H();
    std::vector<const Track*> live;
    for (const auto& [key, t] : h.tracks) {
        if (t.seenAtStep == h.step && t.body) live.push_back(&t);
    }
    // Parents first: a child's world pose is set against its parent's shown pose.
    std::sort(live.begin(), live.end(), [](const Track* a, const Track* b) { return a->depth < b->depth; });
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
