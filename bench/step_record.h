// The frame benchmark's record of each Bullet step: its steady-clock time and the work the
// solver and collision had in it, read from Bullet's world after the step. Hooked through
// Bullet's own tick callbacks, which the engine leaves unset, and read only: the game runs the
// same recorded or not. Under callgrind, collection is on only inside the steps and the costs
// are dumped after each one, so each step's instructions can be read from its dump.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <valgrind/callgrind.h>

#include "bench/pair_census.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct StepWork {
    int frame = 0;
    double ms = 0;
    int bodies = 0, awake = 0, triggers = 0;
    int added = 0, removed = 0;  // bodies since the last step
    int pairs = 0, manifolds = 0, touching = 0, contacts = 0;
    int islands = 0, biggestIsland = 0;  // over awake bodies
    int joints = 0, jointsOn = 0, jointsBroken = 0;  // broken: switched off in this step
    int ccdBodies = 0, ccdSweeps = 0;  // bodies with a motion threshold; of them, moved past it
};

class StepRecord {
public:
    explicit StepRecord(btDiscreteDynamicsWorld* world) : world_(world) {
        world_->setInternalTickCallback(&Before, this, true);
        world_->setInternalTickCallback(&After, this, false);
    }
    ~StepRecord() {
        world_->setInternalTickCallback(nullptr, nullptr, true);
        world_->setInternalTickCallback(nullptr, nullptr, false);
    }
    StepRecord(const StepRecord&) = delete;
    StepRecord& operator=(const StepRecord&) = delete;

    int frame = 0;  // the caller's frame number, written into each step
    PairCensus* census = nullptr;  // when set, counts the pairs after each step

    const std::vector<StepWork>& steps() const { return steps_; }

    bool Write(const std::string& path) const {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return false;
        std::fprintf(f, "step,frame,ms,bodies,awake,triggers,added,removed,pairs,manifolds,touching,contacts,"
                        "islands,biggest_island,joints,joints_on,joints_broken,ccd_bodies,ccd_sweeps\n");
        for (size_t i = 0; i < steps_.size(); ++i) {
            const StepWork& s = steps_[i];
            std::fprintf(f, "%zu,%d,%.4f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", i, s.frame, s.ms,
                         s.bodies, s.awake, s.triggers, s.added, s.removed, s.pairs, s.manifolds, s.touching,
                         s.contacts, s.islands, s.biggestIsland, s.joints, s.jointsOn, s.jointsBroken, s.ccdBodies,
                         s.ccdSweeps);
        }
        return std::fclose(f) == 0;
    }

private:
    static void Before(btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<StepRecord*>(w->getWorldUserInfo());
        self->BeforeStep();
        CALLGRIND_TOGGLE_COLLECT;
        self->start_ = std::chrono::steady_clock::now();
    }
    static void After(btDynamicsWorld* w, btScalar timeStep) {
        auto* self = static_cast<StepRecord*>(w->getWorldUserInfo());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - self->start_).count();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
        self->AfterStep(ms, timeStep);
    }

    void BeforeStep() {
        current_ = StepWork{};
        current_.frame = frame;
        std::vector<const void*> now;
        const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) now.push_back(objects[i]);
        std::sort(now.begin(), now.end());
        std::vector<const void*> diff;
        std::set_difference(now.begin(), now.end(), bodiesBefore_.begin(), bodiesBefore_.end(), std::back_inserter(diff));
        current_.added = static_cast<int>(diff.size());
        diff.clear();
        std::set_difference(bodiesBefore_.begin(), bodiesBefore_.end(), now.begin(), now.end(), std::back_inserter(diff));
        current_.removed = static_cast<int>(diff.size());
        bodiesBefore_ = std::move(now);
        jointsOnBefore_.clear();
        for (int i = 0; i < world_->getNumConstraints(); ++i)
            if (world_->getConstraint(i)->isEnabled()) jointsOnBefore_.push_back(world_->getConstraint(i));
        std::sort(jointsOnBefore_.begin(), jointsOnBefore_.end());
    }

    void AfterStep(double ms, btScalar timeStep) {
        StepWork& s = current_;
        s.ms = ms;
        const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
        s.bodies = objects.size();
        std::map<int, int> islandSizes;
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) ++s.triggers;
            if (o->isActive() && !o->isStaticOrKinematicObject()) {
                ++s.awake;
                if (o->getIslandTag() >= 0) ++islandSizes[o->getIslandTag()];
            }
            if (o->getCcdSquareMotionThreshold() > 0 && !o->isStaticOrKinematicObject()) {
                ++s.ccdBodies;
                // Bullet sweeps a body whose step moves it farther than its threshold.
                const btRigidBody* rb = btRigidBody::upcast(o);
                if (rb && (rb->getLinearVelocity() * timeStep).length2() > o->getCcdSquareMotionThreshold())
                    ++s.ccdSweeps;
            }
        }
        s.islands = static_cast<int>(islandSizes.size());
        for (const auto& [tag, size] : islandSizes) s.biggestIsland = std::max(s.biggestIsland, size);
        s.pairs = world_->getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
        btDispatcher* dispatcher = world_->getDispatcher();
        s.manifolds = dispatcher->getNumManifolds();
        for (int i = 0; i < s.manifolds; ++i) {
            int n = dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
            s.contacts += n;
            s.touching += n > 0 ? 1 : 0;
        }
        s.joints = world_->getNumConstraints();
        std::vector<const void*> on;
        for (int i = 0; i < s.joints; ++i)
            if (world_->getConstraint(i)->isEnabled()) on.push_back(world_->getConstraint(i));
        s.jointsOn = static_cast<int>(on.size());
        std::sort(on.begin(), on.end());
        std::vector<const void*> off;
        std::set_difference(jointsOnBefore_.begin(), jointsOnBefore_.end(), on.begin(), on.end(), std::back_inserter(off));
        s.jointsBroken = static_cast<int>(off.size());
        steps_.push_back(s);
        if (census) census->Count(world_);
    }

    btDiscreteDynamicsWorld* world_;
    std::chrono::steady_clock::time_point start_;
    StepWork current_;
    std::vector<const void*> bodiesBefore_, jointsOnBefore_;
    std::vector<StepWork> steps_;
};

}  // namespace bench
