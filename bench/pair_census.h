// The frame benchmark's census of Bullet's broadphase pairs after each step: for every pair the
// narrow phase ran, what the two objects are to each other (one ragdoll's parts, two ragdolls,
// a part and static geometry, a trigger), which collision algorithm Bullet picked for their
// shapes and whether the pair's manifold holds points. Read only, like the step record.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace bench {

// Sorts broadphase pairs into categories and averages them over the steps counted. Each Count
// first rebuilds the ragdoll groups from the world's constraints, because Relation reads them,
// then adds one to the tally of each pair's key. Tallies build up across calls, and Write divides
// them by the number of steps, so it needs at least one Count before it.
class PairCensus {
public:
    void Count(btDiscreteDynamicsWorld* world) {
        ++steps_;
        GroupRagdolls(world);
        btOverlappingPairCache* cache = world->getBroadphase()->getOverlappingPairCache();
        btDispatcher* dispatcher = world->getDispatcher();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        btManifoldArray manifolds;
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphasePair& pair = pairs[i];
            auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            Key key{Relation(a, b), Algorithm(a->getCollisionShape(), b->getCollisionShape()), false};
            // A pair whose boxes overlap may still be filtered out or have no algorithm yet; those
            // share one total that Write reports as the "filtered" row.
            if (!dispatcher->needsCollision(const_cast<btCollisionObject*>(a), const_cast<btCollisionObject*>(b)) ||
                !pair.m_algorithm) {
                ++skipped_;
                continue;
            }
            // getAllContactManifolds appends, so without emptying the array the previous pair's
            // contacts would be counted again.
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            int points = 0;
            for (int m = 0; m < manifolds.size(); ++m) points += manifolds[m]->getNumContacts();
            // A manifold can exist with no points in it, so touching depends on the contacts, not
            // on the manifold count.
            key.touching = points > 0;
            ++counts_[key];
        }
    }

    // Rows follow the map's key order, with averages per step: 300 pairs over 120 steps print as
    // 2.50. False means the file could not be opened or closed.
    bool Write(const std::string& path) const {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return false;
        std::fprintf(f, "relation,algorithm,touching,pairs_per_step\n");
        for (const auto& [key, n] : counts_)
            std::fprintf(f, "%s,%s,%d,%.2f\n", key.relation.c_str(), key.algorithm.c_str(), key.touching ? 1 : 0,
                         double(n) / double(steps_));
        std::fprintf(f, "filtered,-,0,%.2f\n", double(skipped_) / double(steps_));
        return std::fclose(f) == 0;
    }

private:
    struct Key {
        std::string relation, algorithm;
        bool touching;
        bool operator<(const Key& o) const {
            return std::tie(relation, algorithm, touching) < std::tie(o.relation, o.algorithm, o.touching);
        }
    };

    // A ragdoll is a set of bodies joined by constraints (the world's fixed body left out).
    void GroupRagdolls(btDiscreteDynamicsWorld* world) {
        // Starting afresh each step drops bodies and joints that have since left the world.
        group_.clear();
        for (int i = 0; i < world->getNumConstraints(); ++i) {
            btTypedConstraint* c = world->getConstraint(i);
            const btCollisionObject* a = &c->getRigidBodyA();
            const btCollisionObject* b = &c->getRigidBodyB();
            // A static body shared by several ragdolls would otherwise merge them into one group.
            // A body constrained only to static ones stays out of the map and counts as loose.
            if (a->isStaticObject() || b->isStaticObject()) continue;
            Join(a, b);
        }
    }
    // Follows parents to the group's representative and shortens the path on the way: with A to B
    // to C, Root(A) returns C and repoints A at C. An unknown body is its own root and is not
    // inserted, which Jointed relies on.
    const btCollisionObject* Root(const btCollisionObject* o) {
        auto it = group_.find(o);
        if (it == group_.end()) return o;
        if (it->second == o) return o;
        return it->second = Root(it->second);
    }
    // emplace leaves an existing parent alone, so joining A-B and then B-C links A to B and B to
    // C, and all three share root C.
    void Join(const btCollisionObject* a, const btCollisionObject* b) {
        group_.emplace(a, a);
        group_.emplace(b, b);
        const btCollisionObject* ra = Root(a);
        const btCollisionObject* rb = Root(b);
        if (ra != rb) group_[ra] = rb;
    }
    bool Jointed(const btCollisionObject* o) const { return group_.count(o) > 0; }

    // The order of the tests matters: a trigger is reported as such even against static geometry.
    // If both objects are static or kinematic, b is taken as the moving one.
    std::string Relation(const btCollisionObject* a, const btCollisionObject* b) {
        bool triggerA = !a->hasContactResponse(), triggerB = !b->hasContactResponse();
        if (triggerA || triggerB) return "trigger";
        if (a->isStaticOrKinematicObject() || b->isStaticOrKinematicObject()) {
            const btCollisionObject* moving = a->isStaticOrKinematicObject() ? b : a;
            return Jointed(moving) ? "part-static" : "loose-static";
        }
        if (Jointed(a) && Jointed(b)) return Root(a) == Root(b) ? "same-ragdoll" : "two-ragdolls";
        if (Jointed(a) || Jointed(b)) return "part-loose";
        return "loose-loose";
    }

    static std::string ShapeName(int type) {
        switch (type) {
            case BOX_SHAPE_PROXYTYPE: return "box";
            case SPHERE_SHAPE_PROXYTYPE: return "sphere";
            case CAPSULE_SHAPE_PROXYTYPE: return "capsule";
            case COMPOUND_SHAPE_PROXYTYPE: return "compound";
            case EMPTY_SHAPE_PROXYTYPE: return "empty";
            default: return "type" + std::to_string(type);
        }
    }
    // The label is worked out from the two shape types alone; the pair's algorithm object is not
    // asked.
    static std::string Algorithm(const btCollisionShape* a, const btCollisionShape* b) {
        int ta = a->getShapeType(), tb = b->getShapeType();
        // Ordering the types gives box-sphere and sphere-box the same label.
        if (ta > tb) std::swap(ta, tb);
        std::string names = ShapeName(ta) + "-" + ShapeName(tb);
        if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return names + " (box-box)";
        if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return names + " (sphere-sphere)";
        if (ta == COMPOUND_SHAPE_PROXYTYPE || tb == COMPOUND_SHAPE_PROXYTYPE) return names + " (compound)";
        if (ta == EMPTY_SHAPE_PROXYTYPE || tb == EMPTY_SHAPE_PROXYTYPE) return names + " (empty)";
        // Sphere-sphere has already returned, so this holds for capsule-capsule and
        // sphere-capsule.
        bool capsuleOrSphere = [](int t) { return t == SPHERE_SHAPE_PROXYTYPE || t == CAPSULE_SHAPE_PROXYTYPE; }(ta) &&
                               (tb == SPHERE_SHAPE_PROXYTYPE || tb == CAPSULE_SHAPE_PROXYTYPE);
        return names + (capsuleOrSphere ? " (capsule distance)" : " (GJK)");
    }

    // Parent links of the ragdoll groups; a root points to itself.
    std::map<const btCollisionObject*, const btCollisionObject*> group_;
    std::map<Key, long> counts_;
    long steps_ = 0, skipped_ = 0;
};

}  // namespace bench
