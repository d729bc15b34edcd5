/*
 * Turns the contacts of a physics step into Enter, Stay and Exit calls on components.
 * CollectReports sorts the touching collider pairs by instance id and merges them with pairs_, the
 * equally sorted list from the step before, then replaces that list. Deliver later walks the
 * finished reports and calls the hooks, checking again and again that both colliders are still
 * live, because a callback may remove them. ForgetPairs takes a collider out of pairs_, so that
 * the next merge knows nothing of its old touches.
 */
#include <algorithm>
#include <limits>

#include "engine/core/guarded_call.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Contact and trigger reports: the touching pairs of a step compared with the last step's, and
// the Enter, Stay and Exit calls to the components that hear about each collider.

namespace engine {

using detail::ColliderState;
using detail::FromBt;

// ---------------------------------------------------------------- reports

void PhysicsWorld::CollectReports(std::vector<detail::Report>& out) {
    // One contact point under its pair's key, where a is the smaller id. The point belongs to
    // Bullet's manifold, so a Touch must not outlive this call.
    struct Touch {
        std::int64_t a, b;
        ColliderState* first;
        ColliderState* second;
        const btManifoldPoint* point;
        bool flipped;  // manifold body 0 is `second`
    };
    std::vector<Touch> touches;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // Bullet keeps points for shapes that are merely near each other. Those with a wider
            // gap than the contact offset don't count as touching.
            if (p.getDistance() > detail::kContactOffset) continue;
            // The indices tell ColliderOf which child was touched when the body is a compound.
            ColliderState* c0 = detail::ColliderOf(manifold->getBody0(), p.m_index0);
            ColliderState* c1 = detail::ColliderOf(manifold->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::int64_t id0 = c0->collider->GetInstanceID();
            const std::int64_t id1 = c1->collider->GetInstanceID();
            // Ordering by id gives a pair one key however Bullet orders the bodies. Ids 7 for body
            // 0 and 3 for body 1 become a = 3, b = 7 with flipped set.
            if (id0 < id1) {
                touches.push_back({id0, id1, c0, c1, &p, false});
            } else {
                touches.push_back({id1, id0, c1, c0, &p, true});
            }
        }
    }
    // Brings all points of a pair together, even from several manifolds, and puts the pairs in the
    // order of pairs_, which the merge below depends on. Being stable, it keeps a pair's points in
    // the order they were read.
    std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });

    // A collider without a body counts as standing still.
    auto velocityOf = [](const ColliderState* c) {
        return c->body ? c->body->stepVelocity : Vector3{0.0f};
    };
    std::vector<detail::PairRecord> now;
    size_t previous = 0;
    // Reports an Exit for each old pair whose key comes before (a, b) and moves previous past it.
    // With old pairs (1,2), (1,5), (3,4) and touches (1,5), (2,6), the result is Exit (1,2), Stay
    // (1,5), Enter (2,6), Exit (3,4).
    auto emitExitsBefore = [&](std::int64_t a, std::int64_t b) {
        while (previous < pairs_.size() &&
               (pairs_[previous].a < a || (pairs_[previous].a == a && pairs_[previous].b < b))) {
            const detail::PairRecord& gone = pairs_[previous++];
            // A pair whose collider no longer exists ends without an Exit.
            if (!gone.first || !gone.second) continue;
            detail::Report r;
            r.phase = detail::Report::Phase::Exit;
            // Taken from the old record, so the pair leaves as the kind it was last reported as.
            // Contacts and impulse are not filled in for an Exit.
            r.trigger = gone.trigger;
            r.first = gone.first;
            r.second = gone.second;
            out.push_back(std::move(r));
        }
    };
    for (size_t i = 0; i < touches.size();) {
        // From here j is one past the last point of this pair.
        size_t j = i;
        while (j < touches.size() && touches[j].a == touches[i].a && touches[j].b == touches[i].b)
            ++j;
        const Touch& head = touches[i];
        // Has to come before the comparison below: afterwards previous stands on the first old
        // pair that is not smaller, so one look decides between Stay and Enter.
        emitExitsBefore(head.a, head.b);
        detail::Report r;
        r.trigger = head.first->trigger || head.second->trigger;
        r.first = head.first->collider;
        r.second = head.second->collider;
        if (previous < pairs_.size() && pairs_[previous].a == head.a &&
            pairs_[previous].b == head.b) {
            r.phase = detail::Report::Phase::Stay;
            ++previous;
        } else {
            r.phase = detail::Report::Phase::Enter;
        }
        // Triggers push nothing, so their reports carry no velocity, contacts or impulse.
        if (!r.trigger) {
            r.relativeVelocity = velocityOf(head.first) - velocityOf(head.second);
            for (size_t k = i; k < j; ++k) {
                const btManifoldPoint& p = *touches[k].point;
                // Bullet's normal points from body 1 to body 0.
                const btVector3 towardsFirst =
                    touches[k].flipped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                ContactPoint cp;
                // Halfway between the two surfaces, which may overlap or be slightly apart.
                cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(towardsFirst);
                cp.separation = p.getDistance();
                cp.thisCollider = r.first;
                cp.otherCollider = r.second;
                r.contacts.push_back(cp);
                // The sum over all points, directed at the first collider.
                r.impulse += FromBt(towardsFirst * p.getAppliedImpulse());
            }
        }
        // The record must copy from r before r is moved away. Pairs are added in sorted order, so
        // the list is ready for the next merge without another sort.
        now.push_back({head.a, head.b, r.trigger, r.first, r.second});
        out.push_back(std::move(r));
        i = j;
    }
    // The highest possible key flushes the old pairs that sort after the last touch, or all that
    // are left when nothing touches.
    emitExitsBefore(std::numeric_limits<std::int64_t>::max(),
                    std::numeric_limits<std::int64_t>::max());
    pairs_ = std::move(now);
}

namespace {

// The objects that hear about a collider: its own, and its body's when that is another.
std::vector<Ref<GameObject>> Listeners(Collider& c) {
    std::vector<Ref<GameObject>> out{Ref<GameObject>(&c.gameObject())};
    // Only a body on a different object is added, so one object never hears the same event twice.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
        out.emplace_back(&rb->gameObject());
    }
    return out;
}

// Calls f on each component of each active listener. The listeners are collected before the first
// call, and each one is checked when its turn comes.
template <class F>
void ForEachListener(Collider& c, const char* hook, F&& f) {
    for (const Ref<GameObject>& ref : Listeners(c)) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        const size_t n = o->componentCount();
        // The count taken beforehand keeps components added during a callback from being called;
        // the live count guards against reading past the end after a removal.
        for (size_t i = 0; i < n && i < o->componentCount(); ++i) {
            Ref<Component> component(o->componentAt(i));
            if (!component) continue;
            GuardedCall(*component, hook, [&] { f(*component); });
        }
    }
}

}  // namespace

void PhysicsWorld::Deliver(const std::vector<detail::Report>& reports) {
    using Phase = detail::Report::Phase;
    // Still in a physics world: not destroyed, disabled or deactivated since the step.
    auto Live = [](const Ref<Collider>& c) { return c && c->state_; };
    for (const detail::Report& r : reports) {
        // Checked for each report, as the callbacks of an earlier one may have removed a collider.
        if (!Live(r.first) || !Live(r.second)) continue;
        Collider* first = r.first.get();
        Collider* second = r.second.get();
        if (r.trigger) {
            static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay",
                                                     "OnTriggerExit"};
            // Relies on the phases being numbered in the order of the names.
            const char* name = kNames[static_cast<int>(r.phase)];
            auto send = [&](Collider& to, Collider& other) {
                Ref<Collider> keep(&other);
                ForEachListener(to, name, [&](Component& c) {
                    // An earlier listener of this same event may have destroyed the other
                    // collider.
                    if (!keep) return;
                    switch (r.phase) {
                        case Phase::Enter:
                            c.OnTriggerEnter(*keep);
                            break;
                        case Phase::Stay:
                            c.OnTriggerStay(*keep);
                            break;
                        case Phase::Exit:
                            c.OnTriggerExit(*keep);
                            break;
                    }
                });
            };
            send(*first, *second);
            // The first side's callbacks may have taken either collider out of the world.
            if (Live(r.first) && Live(r.second)) send(*r.second, *r.first);
            continue;
        }
        static constexpr const char* kNames[] = {"OnCollisionEnter", "OnCollisionStay",
                                                 "OnCollisionExit"};
        const char* name = kNames[static_cast<int>(r.phase)];
        // Describes the contact from the receiver's side. The report is stored for the first
        // collider, so the second gets everything reversed: a relative velocity of (2, 0, 0)
        // reaches it as (-2, 0, 0).
        auto makeCollision = [&](Collider& other, bool flip) {
            Collision c;
            c.collider_ = &other;
            c.rigidbody_ = other.attachedRigidbody();
            c.relativeVelocity_ = flip ? -r.relativeVelocity : r.relativeVelocity;
            c.impulse_ = flip ? -r.impulse : r.impulse;
            // A copy, so that flipping leaves the report's own contacts alone.
            c.contacts_ = r.contacts;
            if (flip) {
                for (ContactPoint& p : c.contacts_) {
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                }
            }
            return c;
        };
        auto send = [&](Collider& to, const Collision& collision) {
            ForEachListener(to, name, [&](Component& c) {
                switch (r.phase) {
                    case Phase::Enter:
                        c.OnCollisionEnter(collision);
                        break;
                    case Phase::Stay:
                        c.OnCollisionStay(collision);
                        break;
                    case Phase::Exit:
                        c.OnCollisionExit(collision);
                        break;
                }
            });
        };
        const Collision toFirst = makeCollision(*second, false);
        send(*first, toFirst);
        if (Live(r.first) && Live(r.second)) {
            // Built only after the first side's callbacks and the check, so it reads the first
            // collider's body as it is now.
            const Collision toSecond = makeCollision(*r.first, true);
            send(*r.second, toSecond);
        }
    }
}

// Matches the id on either side. A forgotten pair gets no Exit, and if it touches again it starts
// with Enter. Erasing keeps the rest in sorted order.
void PhysicsWorld::ForgetPairs(std::int64_t id) {
    std::erase_if(pairs_, [id](const detail::PairRecord& p) { return p.a == id || p.b == id; });
}

}  // namespace engine
