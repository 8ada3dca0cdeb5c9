/*
 * Turns Bullet's contact manifolds into enter, stay and exit events for pairs of colliders.
 * UpdateContacts gathers this step's touching pairs, merges their points with the help of
 * PairIndex, and compares them with the sorted list left by the step before. DropPairsOf ends
 * pairs early when a collider goes away. RecycleEvents empties the event list, to which
 * UpdateContacts just appends, and saves the point buffers for reuse.
 */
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

ContactEventType Opened(bool trigger, bool wasTouching) {
    if (trigger) return wasTouching ? ContactEventType::TriggerStay : ContactEventType::TriggerEnter;
    return wasTouching ? ContactEventType::CollisionStay : ContactEventType::CollisionEnter;
}

// Built from the stored pair alone, so it works even after a collider is gone. It carries no
// points and sets no velocity.
ContactEvent ExitOf(const TrackedPair& p) {
    ContactEvent e;
    e.type = p.trigger ? ContactEventType::TriggerExit : ContactEventType::CollisionExit;
    e.colliderA = p.a;
    e.colliderB = p.b;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    return e;
}

// The order of a and b counts, so callers put the smaller key first to give a pair one key.
PairKey KeyOf(ColliderId a, ColliderId b) { return PairKey{a.Key(), b.Key()}; }

bool KeyLess(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

}  // namespace

namespace physics_detail {

// Raising the stamp empties the table without touching its slots, as a slot counts as used when
// its stamp equals the current one.
void PairIndex::Clear() {
    size_ = 0;
    if (++stamp_ == 0) {  // wrapped: every slot reads as used by some stamp; empty them
        for (Slot& slot : slots_) slot.stamp = 0;
        stamp_ = 1;
    }
}

// Linear probing over a power-of-two table. It needs a table that is not empty and has a free
// slot, or the search would not end.
size_t PairIndex::SlotOf(const PairKey& key) const {
    size_t mask = slots_.size() - 1;
    size_t i = PairKeyHash()(key) & mask;
    while (slots_[i].stamp == stamp_ && !(slots_[i].key == key)) i = (i + 1) & mask;
    return i;
}

void PairIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    // Starting at 64 and doubling keeps the size a power of two, which the mask in SlotOf relies
    // on.
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    for (const Slot& slot : old) {
        if (slot.stamp == stamp_) slots_[SlotOf(slot.key)] = slot;
    }
}

std::pair<uint32_t, bool> PairIndex::FindOrAdd(const PairKey& key, uint32_t value) {
    // Keeps the table at most half full: with 64 slots, the 33rd key makes 66 > 64 and grows it to
    // 128. An empty table grows to 64 here.
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(key)];
    if (slot.stamp == stamp_) return {slot.value, false};
    slot = Slot{key, value, stamp_};
    ++size_;
    return {value, true};
}

const uint32_t* PairIndex::Find(const PairKey& key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[SlotOf(key)];
    return slot.stamp == stamp_ ? &slot.value : nullptr;
}

}  // namespace physics_detail

const TrackedPair* PhysicsWorld::Impl::TouchingBefore(const PairKey& key) const {
    // Needs touching sorted by key, which UpdateContacts does at its end and DropPairsOf
    // preserves.
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const auto& entry, const PairKey& k) { return KeyLess(entry.first, k); });
    return it != touching.end() && it->first == key ? &it->second : nullptr;
}

void PhysicsWorld::Impl::RecycleEvents() {
    // The last step's point lists keep their memory for this step's events.
    for (ContactEvent& e : contactEvents) {
        if (e.contacts.capacity() == 0) continue;
        e.contacts.clear();
        spareContacts.push_back(std::move(e.contacts));
    }
    contactEvents.clear();
}

void PhysicsWorld::Impl::UpdateContacts() {
    std::vector<Touch>& now = touchScratch;
    now.clear();
    seenPairs.Clear();
    btDispatcher* d = world->getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = d->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        btScalar gap = trigger ? kTriggerGap : kTouchGap;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            // A gap of 0.004 counts for two solids but not for a trigger, which needs a negative
            // distance.
            if (pt.getDistance() >= gap) continue;
            ColliderId c0 = ResolveCollider(o0, pt.m_index0);
            ColliderId c1 = ResolveCollider(o1, pt.m_index1);
            if (!colliders.Get(c0) || !colliders.Get(c1)) continue;
            // The smaller key becomes a, whichever way round Bullet stored the pair; the objects
            // and the normal are swapped to match.
            bool swap = c1.Key() < c0.Key();
            ColliderId a = swap ? c1 : c0, b = swap ? c0 : c1;
            const btCollisionObject* oa = swap ? o1 : o0;
            const btCollisionObject* ob = swap ? o0 : o1;
            PairKey key = KeyOf(a, b);
            // The value offered is the place the new entry will take in now, so the entry must be
            // appended at once when fresh.
            auto [index, fresh] = seenPairs.FindOrAdd(key, uint32_t(now.size()));
            if (fresh) {
                Touch& t = now.emplace_back();
                t.pair = TrackedPair{a, b, bodies.IdOf(colliders.Get(a)->body), bodies.IdOf(colliders.Get(b)->body), trigger};
                t.event.colliderA = a;
                t.event.colliderB = b;
                t.event.bodyA = t.pair.bodyA;
                t.event.bodyB = t.pair.bodyB;
                if (!spareContacts.empty()) {
                    t.event.contacts = std::move(spareContacts.back());
                    spareContacts.pop_back();
                }
                const TrackedPair* before = TouchingBefore(key);
                // entering means the pair was not tracked at all, while wasTouching also asks for
                // the same kind. A solid pair that became a trigger is therefore neither, and gets
                // an enter event with current velocities.
                t.entering = before == nullptr;
                t.wasTouching = before && before->trigger == trigger;
            }
            // Looked up by index, since adding entries may move the earlier ones.
            Touch& t = now[index];
            btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;  // from b toward a
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
            // Worked out at the pair's first point. A new contact uses the velocities from before
            // the step, because the solver has already changed the current ones.
            if (t.event.contacts.empty()) {
                bool entering = t.entering;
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

    // Pairs that stopped touching (or changed kind), in key order.
    for (const auto& [key, pair] : touching) {
        // Must run before touching is replaced. A pair that changed kind gets its exit here, ahead
        // of the enter event added below.
        const uint32_t* index = seenPairs.Find(key);
        if (!index || now[*index].pair.trigger != pair.trigger) contactEvents.push_back(ExitOf(pair));
    }
    // What touches now is exactly this step's pairs.
    touching.clear();
    for (Touch& t : now) {
        t.event.type = Opened(t.pair.trigger, t.wasTouching);
        touching.emplace_back(KeyOf(t.pair.a, t.pair.b), t.pair);
        contactEvents.push_back(std::move(t.event));
    }
    // Manifolds come in no useful order, and TouchingBefore searches by halves next time.
    std::sort(touching.begin(), touching.end(), [](const auto& x, const auto& y) { return KeyLess(x.first, y.first); });
}

void PhysicsWorld::Impl::DropPairsOf(ColliderId collider) {
    auto involved = [collider](const auto& entry) { return entry.second.a == collider || entry.second.b == collider; };
    for (const auto& entry : touching) {
        // Queued apart from contactEvents. Erasing the pair below keeps UpdateContacts from
        // reporting the same exit again.
        if (involved(entry)) pendingExits.push_back(ExitOf(entry.second));
    }
    std::erase_if(touching, involved);
}

}  // namespace engine
