/*
 * Turns the contact manifolds Bullet holds after a step into a sorted list of reports, then plays
 * that list back to components. CollectReports reads the manifolds, merges them with pairs_ (the
 * pairs of the previous collection) and fills the shared buffers behind reports_. Deliver then
 * works from those buffers alone, so it must follow CollectReports. Both consult the hook bits of
 * component types, first to avoid building reports nobody hears, later to choose whom to call.
 * Between collections pairs_ stays sorted by id, since the merge depends on it.
 */
#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/guarded_call.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Contact and trigger reports: the touching pairs of a step compared with the last step's, and
// the Enter, Stay and Exit calls to the components that hear about each collider.

namespace engine {

using detail::ColliderState;
using detail::FromBt;

// ---------------------------------------------------------------- reports

namespace {

// The objects that hear about a collider: its own, and its body's when that is another.
struct Listeners {
    GameObject* objects[2] = {nullptr, nullptr};
};
// Slot 1 stays null when there is no body or when the body sits on the collider's own object, so
// that object is not called twice for one report. A collider on a child object gives two
// listeners: the child, then the body's object.
Listeners ListenersOf(Collider& c) {
    Listeners out;
    out.objects[0] = &c.gameObject();
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
        out.objects[1] = &rb->gameObject();
    return out;
}

// The report hooks any component of a collider's listeners overrides.
std::uint32_t HooksHeard(Collider& c) {
    // Inactive objects add no bits, so a pair whose listeners are all inactive produces no report.
    std::uint32_t hooks = 0;
    for (GameObject* o : ListenersOf(c).objects) {
        if (!o || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->componentCount(); ++i)
            hooks |= o->componentAt(i)->type().hooks;
    }
    return hooks;
}

std::uint32_t HookOf(bool trigger, detail::Report::Phase phase) {
    static constexpr std::uint32_t kTrigger[] = {kHookTriggerEnter, kHookTriggerStay,
                                                 kHookTriggerExit};
    static constexpr std::uint32_t kCollision[] = {kHookCollisionEnter, kHookCollisionStay,
                                                   kHookCollisionExit};
    // The phase is used as an array index, so Report::Phase must keep Enter, Stay and Exit as 0, 1
    // and 2. The name tables in Deliver rely on the same order.
    return (trigger ? kTrigger : kCollision)[static_cast<int>(phase)];
}

// Whether anyone on either side of a pair hears this phase: nobody, and nothing is told.
bool Heard(Collider& first, Collider& second, bool trigger, detail::Report::Phase phase) {
    const std::uint32_t hook = HookOf(trigger, phase);
    return (HooksHeard(first) & hook) || (HooksHeard(second) & hook);
}

// Calls f on the components of c's listeners whose type has the flag bit, the collider's own
// object first. Activity is tested just before an object's turn, so one that an earlier callback
// deactivated is passed over.
template <class F>
void ForEachListener(Collider& c, const char* hook, std::uint32_t flag, F&& f) {
    const Listeners listeners = ListenersOf(c);
    // Weak: an earlier listener's call may destroy the body's object.
    const Ref<GameObject> refs[2] = {listeners.objects[0], listeners.objects[1]};
    for (const Ref<GameObject>& ref : refs) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        // The count is taken before any callback, so components appended during the loop are not
        // called for this report. The second test in the loop keeps the index in range if
        // callbacks remove some.
        const size_t n = o->componentCount();
        for (size_t i = 0; i < n && i < o->componentCount(); ++i) {
            if (!(o->componentAt(i)->type().hooks & flag)) continue;
            Ref<Component> component(o->componentAt(i));
            if (!component) continue;
            GuardedCall(*component, hook, [&] { f(*component); });
        }
    }
}

}  // namespace

// Builds this step's reports in three passes: gather touching points, sort them by pair, then
// merge them with pairs_. Only pairs now gives Enter, both lists Stay, only pairs_ Exit.
void PhysicsWorld::CollectReports() {
    using Phase = detail::Report::Phase;
    detail::ReportBuffers& buffers = *reports_;
    std::vector<detail::Touch>& touches = buffers.touches;
    std::vector<detail::Report>& out = buffers.reports;
    std::vector<detail::PairRecord>& now = buffers.pairs;
    touches.clear();
    out.clear();
    buffers.contacts.clear();
    now.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int n = manifold->getNumContacts();
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // A manifold can keep points whose surfaces are apart; a positive distance is a gap,
            // and one wider than the contact offset does not count as touching.
            if (p.getDistance() > detail::kContactOffset) continue;
            ColliderState* c0 = detail::ColliderOf(manifold->getBody0(), p.m_index0);
            ColliderState* c1 = detail::ColliderOf(manifold->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::int64_t id0 = c0->collider->GetInstanceID();
            const std::int64_t id1 = c1->collider->GetInstanceID();
            // std::sort is not stable, so the running number breaks ties between points of the
            // same pair.
            const auto order = static_cast<std::uint32_t>(touches.size());
            // The smaller id goes first, so a pair has one key whichever body Bullet lists first.
            // Ids 7 and 3 are stored as (3, 7) with flipped set, which later reverses the normal.
            if (id0 < id1) {
                touches.push_back({id0, id1, order, false, c0, c1, &p});
            } else {
                touches.push_back({id1, id0, order, true, c1, c0, &p});
            }
        }
    }
    // By pair, for the walk beside the last step's pairs below (which finds the enters and
    // exits), and so that reports come in the same order on every run, whatever order Bullet
    // keeps its manifolds in; within a pair, in the order found.
    std::sort(touches.begin(), touches.end(), [](const detail::Touch& x, const detail::Touch& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.order < y.order;
    });

    // A collider without a body counts as standing still.
    auto velocityOf = [](const ColliderState* c) {
        return c->body ? c->body->stepVelocity : Vector3{0.0f};
    };
    size_t previous = 0;
    // Walks pairs_ up to, but not including, the key (a, b). Whatever it passes had no touch this
    // step, so it has ended. Pairs with a destroyed collider are dropped without an Exit.
    auto emitExitsBefore = [&](std::int64_t a, std::int64_t b) {
        while (previous < pairs_.size() &&
               (pairs_[previous].a < a || (pairs_[previous].a == a && pairs_[previous].b < b))) {
            const detail::PairRecord& gone = pairs_[previous++];
            if (!gone.first || !gone.second) continue;
            if (!Heard(*gone.first, *gone.second, gone.trigger, Phase::Exit)) continue;
            detail::Report& r = out.emplace_back();
            r.phase = Phase::Exit;
            r.trigger = gone.trigger;
            r.first = gone.first;
            r.second = gone.second;
        }
    };
    // One turn handles one pair, whose points fill [i, j). With pairs_ holding (1,2), (1,5), (3,4)
    // and touches for (1,5) and (2,9), the output is Exit (1,2), Stay (1,5), Enter (2,9), and Exit
    // (3,4) from the final call.
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        while (j < touches.size() && touches[j].a == touches[i].a && touches[j].b == touches[i].b)
            ++j;
        const detail::Touch& head = touches[i];
        emitExitsBefore(head.a, head.b);
        const bool trigger = head.first->trigger || head.second->trigger;
        Collider* first = head.first->collider;
        Collider* second = head.second->collider;
        Phase phase = Phase::Enter;
        if (previous < pairs_.size() && pairs_[previous].a == head.a &&
            pairs_[previous].b == head.b) {
            phase = Phase::Stay;
            ++previous;
        }
        // Recorded even when nobody hears it, so that a listener appearing later gets Stay or Exit
        // rather than a false Enter. Pushing in touch order keeps the list sorted for the next
        // merge.
        now.push_back({head.a, head.b, trigger, first, second});
        if (Heard(*first, *second, trigger, phase)) {
            detail::Report& r = out.emplace_back();
            r.phase = phase;
            r.trigger = trigger;
            r.first = first;
            r.second = second;
            if (!trigger) {
                r.relativeVelocity = velocityOf(head.first) - velocityOf(head.second);
                // An index rather than a pointer, because contacts may reallocate as later pairs
                // add to it.
                r.contactsBegin = static_cast<std::uint32_t>(buffers.contacts.size());
                for (size_t k = i; k < j; ++k) {
                    const btManifoldPoint& p = *touches[k].point;
                    // Bullet's normal points from body 1 to body 0.
                    const btVector3 towardsFirst =
                        touches[k].flipped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                    ContactPoint& cp = buffers.contacts.emplace_back();
                    // The midpoint between the two surface points, as they differ by the gap or
                    // the overlap.
                    cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                    cp.normal = FromBt(towardsFirst);
                    cp.separation = p.getDistance();
                    cp.thisCollider = first;
                    cp.otherCollider = second;
                    // Sums the impulses along the normals, pointing towards the first collider:
                    // two points with normal (0, 1, 0) and impulses 3 and 5 give (0, 8, 0).
                    // Friction is not included.
                    r.impulse += FromBt(towardsFirst * p.getAppliedImpulse());
                }
                r.contactCount = static_cast<std::uint32_t>(j - i);
            }
        }
        i = j;
    }
    // The largest key lets the walk run through what is left of pairs_, giving the Exits that sort
    // after the last touching pair.
    emitExitsBefore(std::numeric_limits<std::int64_t>::max(),
                    std::numeric_limits<std::int64_t>::max());
    // The old list lands in the buffer, where the next collection clears it and can reuse its
    // memory.
    pairs_.swap(now);
}

// Tells both sides of each report in turn, the first collider's listeners before the second's.
// Callbacks may change the world, so liveness is tested again before the second side is told.
void PhysicsWorld::Deliver() {
    using Phase = detail::Report::Phase;
    detail::ReportBuffers& buffers = *reports_;
    // Still in a physics world: not destroyed, disabled or deactivated since the step.
    auto Live = [](const Ref<Collider>& c) { return c && c->state_; };
    // The loop and the contact spans point into the buffers, so CollectReports must not run until
    // this loop has ended.
    for (const detail::Report& r : buffers.reports) {
        if (!Live(r.first) || !Live(r.second)) continue;
        Collider* first = r.first.get();
        Collider* second = r.second.get();
        const std::uint32_t flag = HookOf(r.trigger, r.phase);
        if (r.trigger) {
            static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay",
                                                     "OnTriggerExit"};
            const char* name = kNames[static_cast<int>(r.phase)];
            auto send = [&](Collider& to, Collider& other) {
                // If one listener destroys the other collider, this reference goes null and the
                // remaining listeners on this side are skipped.
                Ref<Collider> keep(&other);
                ForEachListener(to, name, flag, [&](Component& c) {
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
        const std::span<const ContactPoint> contacts(buffers.contacts.data() + r.contactsBegin,
                                                     r.contactCount);
        // Reports are stored from the first collider's point of view. With flip set, velocity,
        // impulse and normals are negated and the two colliders of each contact are swapped, so
        // the second side sees itself as thisCollider.
        auto makeCollision = [&](Collider& other, bool flip) {
            Collision c;
            c.collider_ = &other;
            c.rigidbody_ = other.attachedRigidbody();
            c.relativeVelocity_ = flip ? -r.relativeVelocity : r.relativeVelocity;
            c.impulse_ = flip ? -r.impulse : r.impulse;
            if (!flip) {
                c.contacts_ = contacts;
                return c;
            }
            // The shared contacts stay untouched; the mirrored copy goes to a scratch buffer that
            // the next flipped collision overwrites.
            buffers.flipped.assign(contacts.begin(), contacts.end());
            for (ContactPoint& p : buffers.flipped) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
            c.contacts_ = buffers.flipped;
            return c;
        };
        auto send = [&](Collider& to, const Collision& collision) {
            ForEachListener(to, name, flag, [&](Component& c) {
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
        // A report exists if either side hears it, so this side may have no listener. Testing
        // first avoids building a Collision, and for the second side copying the contacts, for
        // nobody.
        if (HooksHeard(*first) & flag) send(*first, makeCollision(*second, false));
        if (Live(r.first) && Live(r.second) && (HooksHeard(*r.second) & flag))
            send(*r.second, makeCollision(*r.first, true));
    }
}

// Drops the pairs that have this id on either side, so the next collection gives no Exit for them
// and a renewed touch counts as Enter. Erasing keeps the rest in order, as the merge needs.
void PhysicsWorld::ForgetPairs(std::int64_t id) {
    std::erase_if(pairs_, [id](const detail::PairRecord& p) { return p.a == id || p.b == id; });
}

}  // namespace engine
