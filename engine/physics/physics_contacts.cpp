#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Solids count as touching within this gap, so resting contacts that hover around zero
// separation do not flicker between enter and exit; triggers need a real overlap.
constexpr btScalar kTouchGap = 0.01f;
constexpr btScalar kTriggerGap = 0.0f;

struct Touch {
    TrackedPair pair;
    ContactEvent event;
};

ContactEventType Opened(bool trigger, bool wasTouching) {
    if (trigger) return wasTouching ? ContactEventType::TriggerStay : ContactEventType::TriggerEnter;
    return wasTouching ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter;
}

ContactEvent ExitOf(const TrackedPair& p) {
    ContactEvent e;
    e.type = p.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
    e.colliderA = p.a;
    e.colliderB = p.b;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    return e;
}

PairKey KeyOf(ColliderId a, ColliderId b) { return PairKey{a.Key(), b.Key()}; }

bool KeyLess(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

}  // namespace

void PhysicsWorld::Impl::UpdateContacts() {
    std::unordered_map<PairKey, size_t, PairKeyHash> seen;  // pair -> index in `now`
    std::vector<Touch> now;
    btDispatcher* d = world->getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = d->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        btScalar gap = trigger ? kTriggerGap : kTouchGap;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            if (pt.getDistance() >= gap) continue;
            ColliderId c0 = ResolveCollider(o0, pt.m_index0);
            ColliderId c1 = ResolveCollider(o1, pt.m_index1);
            if (!colliders.Get(c0) || !colliders.Get(c1)) continue;
            bool swap = c1.Key() < c0.Key();
            ColliderId a = swap ? c1 : c0, b = swap ? c0 : c1;
            const btCollisionObject* oa = swap ? o1 : o0;
            const btCollisionObject* ob = swap ? o0 : o1;
            PairKey key = KeyOf(a, b);
            auto [it, fresh] = seen.try_emplace(key, now.size());
            if (fresh) {
                Touch t;
                t.pair = TrackedPair{a, b, bodies.IdOf(colliders.Get(a)->body), bodies.IdOf(colliders.Get(b)->body), trigger};
                t.event.colliderA = a;
                t.event.colliderB = b;
                t.event.bodyA = t.pair.bodyA;
                t.event.bodyB = t.pair.bodyB;
                now.push_back(std::move(t));
            }
            Touch& t = now[it->second];
            btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;  // from b toward a
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            if (t.event.contacts.empty()) {
                bool entering = touching.find(key) == touching.end();
                auto velocityAt = [&](const btCollisionObject* o) -> btVector3 {
                    int body = o->getUserIndex();  // a body's trigger objects carry its index too
                    if (body < 0) return btVector3(0, 0, 0);
                    const BodyRecord& rec = bodies.At(uint32_t(body));
                    btVector3 v = entering ? rec.preStepVelocity : rec.rb->getLinearVelocity();
                    btVector3 w = entering ? rec.preStepAngular : rec.rb->getAngularVelocity();
                    return v + w.cross(at - rec.rb->getCenterOfMassPosition());
                };
                t.event.relativeVelocity = FromBt(velocityAt(oa) - velocityAt(ob));
            }
            t.event.contacts.push_back(ContactPoint{FromBt(at), FromBt(normal), float(pt.getDistance())});
        }
    }

    // Pairs that stopped touching, in a stable order.
    std::vector<std::pair<PairKey, TrackedPair>> gone;
    for (const auto& [key, pair] : touching) {
        auto it = seen.find(key);
        if (it == seen.end() || now[it->second].pair.trigger != pair.trigger) gone.emplace_back(key, pair);
    }
    std::sort(gone.begin(), gone.end(), [](const auto& x, const auto& y) { return KeyLess(x.first, y.first); });
    for (const auto& [key, pair] : gone) {
        contactEvents.push_back(ExitOf(pair));
        touching.erase(key);
    }
    for (Touch& t : now) {
        PairKey key = KeyOf(t.pair.a, t.pair.b);
        t.event.type = Opened(t.pair.trigger, touching.count(key) != 0);
        touching[key] = t.pair;
        contactEvents.push_back(std::move(t.event));
    }
}

void PhysicsWorld::Impl::DropPairsOf(ColliderId collider) {
    std::vector<std::pair<PairKey, TrackedPair>> gone;
    for (const auto& [key, pair] : touching) {
        if (pair.a == collider || pair.b == collider) gone.emplace_back(key, pair);
    }
    std::sort(gone.begin(), gone.end(), [](const auto& x, const auto& y) { return KeyLess(x.first, y.first); });
    for (const auto& [key, pair] : gone) {
        pendingExits.push_back(ExitOf(pair));
        touching.erase(key);
    }
}

}  // namespace engine
