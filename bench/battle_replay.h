// Records what a running battle feeds Bullet at every substep and feeds it again to the same
// world, so bare Bullet can be timed doing the battle's own work: the same bodies moving as the
// controllers move them, the same contacts, the same drive targets.
#pragma once

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/tick_hooks.h"
#include "engine/physics/angular_drive_constraint.h"
#include "engine/physics/joint_constraint.h"

namespace ffbench {

using Clock = std::chrono::steady_clock;

// One collision object as Bullet's pre-tick callback sees it: after the game's sync, its held
// forces, gravity and the kinematic targets have gone in, before Bullet moves anything.
struct ObjectInput {
    btCollisionObject* object = nullptr;
    btTransform pose, interpolation;
    btVector3 velocity{0, 0, 0}, angular{0, 0, 0}, force{0, 0, 0}, torque{0, 0, 0};
    int activation = ACTIVE_TAG;
};

struct DriveInput {
    engine::physics_detail::AngularDriveConstraint* drive = nullptr;
    btQuaternion target;
    engine::JointDrive x, yz;
};

// A touching pair's contact points with the impulses the solver warm-starts from.
struct ManifoldInput {
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    int count = 0;
    btManifoldPoint points[MANIFOLD_CACHE_SIZE];
};

struct SubstepInput {
    std::vector<ObjectInput> objects;
    std::vector<DriveInput> drives;
    std::vector<ManifoldInput> manifolds;
};

// The objects and constraints in the world: a replay needs the same ones throughout.
struct Membership {
    std::vector<const btCollisionObject*> objects;
    std::vector<const btTypedConstraint*> constraints;
    bool operator==(const Membership&) const = default;

    static Membership Of(btDynamicsWorld& world) {
        Membership m;
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) m.objects.push_back(world.getCollisionObjectArray()[i]);
        for (int i = 0; i < world.getNumConstraints(); ++i) m.constraints.push_back(world.getConstraint(i));
        return m;
    }
};

// The drive of a constraint, whether it is solved within its joint's limits or on its own.
inline engine::physics_detail::AngularDriveConstraint* DriveOf(btTypedConstraint* c) {
    if (auto* joint = dynamic_cast<engine::physics_detail::JointConstraint*>(c)) return joint->drive();
    return dynamic_cast<engine::physics_detail::AngularDriveConstraint*>(c);
}

inline SubstepInput Capture(btDynamicsWorld& world) {
    SubstepInput in;
    in.objects.reserve(size_t(world.getNumCollisionObjects()));
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = world.getCollisionObjectArray()[i];
        ObjectInput& r = in.objects.emplace_back();
        r.object = o;
        r.pose = o->getWorldTransform();
        r.interpolation = o->getInterpolationWorldTransform();
        r.activation = o->getActivationState();
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            r.velocity = rb->getLinearVelocity();
            r.angular = rb->getAngularVelocity();
            r.force = rb->getTotalForce();
            r.torque = rb->getTotalTorque();
        }
    }
    for (int i = 0; i < world.getNumConstraints(); ++i) {
        if (auto* d = DriveOf(world.getConstraint(i)))
            in.drives.push_back({d, d->TargetRelative(), d->DriveX(), d->DriveYZ()});
    }
    btDispatcher& dispatcher = *world.getDispatcher();
    in.manifolds.resize(size_t(dispatcher.getNumManifolds()));
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        ManifoldInput& r = in.manifolds[size_t(i)];
        r.a = m.getBody0();
        r.b = m.getBody1();
        r.count = m.getNumContacts();
        for (int p = 0; p < r.count; ++p) r.points[p] = m.getContactPoint(p);
    }
    return in;
}

// The battle's manifolds with their points, in the battle's order (the solver takes contacts
// in the order of the dispatcher's list); the world's others emptied and put after them (the
// battle had none for those pairs).
inline void RestoreManifolds(btDispatcher& dispatcher, const std::vector<ManifoldInput>& recorded) {
    int count = dispatcher.getNumManifolds();
    btPersistentManifold** list = dispatcher.getInternalManifoldPointer();
    std::unordered_map<const btCollisionObject*, std::vector<btPersistentManifold*>> byFirst;
    for (int i = 0; i < count; ++i) byFirst[list[i]->getBody0()].push_back(list[i]);
    std::vector<btPersistentManifold*> order;
    order.reserve(size_t(count));
    std::unordered_set<const btPersistentManifold*> restored;
    for (const ManifoldInput& r : recorded) {
        auto it = byFirst.find(r.a);
        if (it == byFirst.end()) continue;
        for (btPersistentManifold* m : it->second) {
            if (m->getBody1() != r.b || restored.count(m)) continue;
            m->clearManifold();
            for (int p = 0; p < r.count; ++p) m->addManifoldPoint(r.points[p], true);
            restored.insert(m);
            order.push_back(m);
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (restored.count(list[i])) continue;
        list[i]->clearManifold();
        order.push_back(list[i]);
    }
    // The dispatcher finds a manifold's slot through m_index1a when it releases one.
    for (int i = 0; i < count; ++i) {
        list[i] = order[size_t(i)];
        list[i]->m_index1a = i;
    }
}

inline void Restore(btDynamicsWorld& world, const SubstepInput& in) {
    RestoreManifolds(*world.getDispatcher(), in.manifolds);
    for (const ObjectInput& r : in.objects) {
        btCollisionObject* o = r.object;
        o->setWorldTransform(r.pose);
        o->setInterpolationWorldTransform(r.interpolation);
        o->forceActivationState(r.activation);
        if (btRigidBody* rb = btRigidBody::upcast(o)) {
            rb->setLinearVelocity(r.velocity);
            rb->setAngularVelocity(r.angular);
            // The totals already carry the bodies' linear and angular factors (0 or 1 per axis).
            rb->clearForces();
            rb->applyCentralForce(r.force);
            rb->applyTorque(r.torque);
            rb->updateInertiaTensor();
        }
    }
    for (const DriveInput& d : in.drives) {
        if (!(d.drive->TargetRelative() == d.target)) d.drive->SetTargetRelative(d.target);
        d.drive->SetDrives(d.x, d.yz);
    }
}

// The mean speed of the world's dynamic bodies.
inline double MeanBodySpeed(btDynamicsWorld& world) {
    double sum = 0;
    int count = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btRigidBody* rb = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
        if (!rb || rb->getInvMass() == 0) continue;
        sum += rb->getLinearVelocity().length();
        ++count;
    }
    return count ? sum / count : 0;
}

// Means over the substeps, taken as each substep ends: the dynamic bodies' speed, the narrow
// phase's manifolds and their contact points (one normal row each in the solver).
struct StepStats {
    double speed = 0, manifolds = 0, contacts = 0;
    long samples = 0;

    void Add(btDynamicsWorld& world) {
        speed += MeanBodySpeed(world);
        btDispatcher& d = *world.getDispatcher();
        manifolds += d.getNumManifolds();
        for (int i = 0; i < d.getNumManifolds(); ++i) contacts += d.getManifoldByIndexInternal(i)->getNumContacts();
        ++samples;
    }
    void Merge(const StepStats& o) {
        speed += o.speed;
        manifolds += o.manifolds;
        contacts += o.contacts;
        samples += o.samples;
    }
    void Report(benchmark::State& state, const char* prefix) const {
        double n = samples ? double(samples) : 1;
        std::string p(prefix);
        state.counters[p + "Speed"] = speed / n;
        state.counters[p + "Manifolds"] = manifolds / n;
        state.counters[p + "Contacts"] = contacts / n;
    }
};

// Records a run of the battle's frames and steps the world through them again. Recording runs
// the battle on (every system of the game, as it plays) until it has `frames` frames in a row in
// which the world kept the same objects and constraints, with every substep's inputs; a shot
// fired, a bullet put away or a joint broken starts the run again. Replaying puts each
// substep's inputs back at its pre-tick and times the stepSimulation calls without the
// restores. A recording starts where the last replay left the world, which is where the battle
// was (the game's transforms were written from the same steps), so recording and replaying in
// turns follows the battle as it goes on.
class BattleReplay {
public:
    BattleReplay(btDiscreteDynamicsWorld& world, int substepsPerFrame, btScalar substep)
        : world_(world), perFrame_(substepsPerFrame), h_(substep), hooks_(world, *this, &PreTick, &Tick) {}

    bool Record(const std::function<void()>& runFrame, int frames, int maxFrames) {
        mode_ = Mode::Recording;
        int run = 0;
        for (int i = 0; i < maxFrames && run < frames; ++i) {
            if (run == 0) {
                substeps_.clear();
                window_ = {};
                membership_ = Membership::Of(world_);
            }
            broken_ = false;
            runFrame();
            ++framesRun_;
            bool kept = !broken_ && Membership::Of(world_) == membership_ &&
                        int(substeps_.size()) == (run + 1) * perFrame_;
            run = kept ? run + 1 : 0;
        }
        mode_ = Mode::Idle;
        if (run < frames) return false;
        battle_.Merge(window_);
        return true;
    }

    int frames() const { return int(substeps_.size()) / perFrame_; }

    // Seconds of the recorded frame's stepSimulation calls without the restores and the
    // measuring done in their callbacks.
    double StepFrame(int frame) {
        mode_ = Mode::Replaying;
        double seconds = 0;
        for (int s = 0; s < perFrame_; ++s) {
            current_ = size_t(frame * perFrame_ + s);
            untimedSeconds_ = 0;
            Clock::time_point start = Clock::now();
            world_.stepSimulation(h_, 0, h_);
            seconds += std::chrono::duration<double>(Clock::now() - start).count() - untimedSeconds_;
        }
        mode_ = Mode::Idle;
        return seconds;
    }

    // The battle's means over the recorded substeps, the replay's over the replayed ones, and
    // how far a dynamic body ends a replayed substep from where the battle had it at the start
    // of the frame's next substep (nothing of the game's runs in between, so an exact replay is
    // at zero; Bullet's broadphase tree is not restored, so pairs that begin within a replay
    // can come in another order and the solver's answers differ by a little).
    const StepStats& battleStats() const { return battle_; }
    const StepStats& replayStats() const { return replay_; }
    double maxDrift() const { return maxDrift_; }
    double meanDrift() const { return driftCount_ ? driftSum_ / double(driftCount_) : 0; }
    // Pre-tick (after the restore) to tick, as BM_BattleStep's bulletUs.
    double bulletSeconds() const { return bulletSeconds_; }
    int framesRun() const { return framesRun_; }

private:
    enum class Mode { Idle, Recording, Replaying };

    static BattleReplay& Of(btDynamicsWorld* w) { return TickHooks<BattleReplay>::Of(w); }
    static void PreTick(btDynamicsWorld* w, btScalar) {
        BattleReplay& r = Of(w);
        if (r.mode_ == Mode::Recording) {
            if (Membership::Of(*w) != r.membership_) r.broken_ = true;
            r.substeps_.push_back(Capture(*w));
        } else if (r.mode_ == Mode::Replaying) {
            Clock::time_point start = Clock::now();
            Restore(*w, r.substeps_[r.current_]);
            r.begin_ = Clock::now();
            r.untimedSeconds_ += std::chrono::duration<double>(r.begin_ - start).count();
        }
    }
    static void Tick(btDynamicsWorld* w, btScalar) {
        BattleReplay& r = Of(w);
        if (r.mode_ == Mode::Recording) r.window_.Add(*w);
        if (r.mode_ != Mode::Replaying) return;
        Clock::time_point end = Clock::now();
        r.bulletSeconds_ += std::chrono::duration<double>(end - r.begin_).count();
        r.replay_.Add(*w);
        if ((r.current_ + 1) % size_t(r.perFrame_) != 0) {
            for (const ObjectInput& next : r.substeps_[r.current_ + 1].objects) {
                const btRigidBody* rb = btRigidBody::upcast(next.object);
                if (!rb || rb->getInvMass() == 0) continue;
                double d = (rb->getWorldTransform().getOrigin() - next.pose.getOrigin()).length();
                r.maxDrift_ = std::max(r.maxDrift_, d);
                r.driftSum_ += d;
                ++r.driftCount_;
            }
        }
        r.untimedSeconds_ += std::chrono::duration<double>(Clock::now() - end).count();
    }

    btDiscreteDynamicsWorld& world_;
    int perFrame_;
    btScalar h_;
    Mode mode_ = Mode::Idle;
    Membership membership_;
    std::vector<SubstepInput> substeps_;
    bool broken_ = false;
    size_t current_ = 0;
    Clock::time_point begin_;
    double untimedSeconds_ = 0, bulletSeconds_ = 0, maxDrift_ = 0, driftSum_ = 0;
    long driftCount_ = 0;
    StepStats window_, battle_, replay_;
    int framesRun_ = 0;
    TickHooks<BattleReplay> hooks_;  // last: unhooked before the rest goes
};

}  // namespace ffbench
