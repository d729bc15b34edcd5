#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"

// The physics world's set-up, the layer filter and the contact materials. Bodies and moves,
// shapes, reports and ray casts have files of their own beside this one.

namespace engine {
namespace detail {

// ---------------------------------------------------------------- pose watch

PoseWatch::Change PoseWatch::Check(const GameObject& from, const GameObject* stop) const {
    // Before the first Capture there is nothing to compare, so the answer is the strongest change.
    if (!captured_) return Change::Reparented;
    size_t i = 0;
    Change change = Change::None;
    // A null parent reached before a non-null `stop` means the object no longer hangs under
    // `stop`; the test inside the loop reports that as Reparented.
    for (const GameObject* o = &from; o != stop; o = o->parent()) {
        if (!o || i >= links_.size() || links_[i].object != o) return Change::Reparented;
        const Transform& t = o->transform();
        const Link& link = links_[i];
        if (link.position != t.localPosition() || link.rotation != t.localRotation() ||
            link.scale != t.localScale()) {
            // The walk goes on after a move, because a changed parent further up must outrank it.
            change = Change::Moved;
        }
        ++i;
    }
    // A chain that got shorter matches link by link yet ends early: with 3 links captured and 2
    // walked, i is 2 and the result is Reparented.
    return i == links_.size() ? change : Change::Reparented;
}

// Records the local pose of each object from `from` up to, but not including, `stop`; a null
// `stop` walks to the root. Check compares like with like only when given the same two ends.
void PoseWatch::Capture(const GameObject& from, const GameObject* stop) {
    links_.clear();
    for (const GameObject* o = &from; o && o != stop; o = o->parent()) {
        const Transform& t = o->transform();
        links_.push_back({o, t.localPosition(), t.localRotation(), t.localScale()});
    }
    captured_ = true;
}

// ---------------------------------------------------------------- pair filter and materials

struct Side {
    // Stays null for a collider without a body; the filter uses it both as identity and as the
    // sign that a body is involved.
    const BodyState* owner = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

// Reduces either kind of record to what the filter needs. An object without a record keeps the
// defaults: layer 0, no owner, solid and not dynamic.
Side Describe(const btCollisionObject* o) {
    const PhysicsObject* info = Info(o);
    Side s;
    if (!info) return s;
    if (info->kind == PhysicsObject::Kind::Body) {
        const auto* b = static_cast<const BodyState*>(info);
        s.owner = b;
        s.layer = b->layer;
        // The trigger flag stays false here: a body's own Bullet object counts as solid, under the
        // body's layer.
        s.dynamic = !b->kinematic;
    } else {
        const auto* c = static_cast<const ColliderState*>(info);
        s.owner = c->body;
        s.layer = c->layer;
        s.trigger = c->trigger;
        // A collider with its own Bullet object can still belong to a body, and is then as dynamic
        // as that body.
        s.dynamic = c->body && !c->body->kinematic;
    }
    return s;
}

// Bullet's pair cache asks this before it keeps a pair whose bounds overlap, so a refused pair
// never reaches contact generation.
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.owner && a.owner == b.owner) return false;  // parts of one body
        if (!world.LayersCollide(a.layer, b.layer)) return false;
        // A trigger needs a body on either side, even a kinematic one; two solids need a dynamic
        // side, so kinematic against static is dropped.
        if (a.trigger || b.trigger) return a.owner || b.owner;
        return a.dynamic || b.dynamic;
    }
    const PhysicsWorld& world;
};

// Finds the engine collider behind a contact. A Lone object is its own collider, so `child` is
// ignored; for a body, `child` indexes its children.
ColliderState* ColliderOf(const btCollisionObject* o, int child) {
    const PhysicsObject* info = Info(o);
    if (!info) return nullptr;
    if (info->kind == PhysicsObject::Kind::Lone) {
        return const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
    }
    const auto* b = static_cast<const BodyState*>(info);
    if (child < 0 || static_cast<size_t>(child) >= b->children.size()) {
        // Without a usable index the answer is clear only when the body has one child; otherwise
        // it is null and MaterialOf falls back to defaults.
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }
    return b->children[static_cast<size_t>(child)];
}

// The compound child a contact wrapper stands for: the wrapper just below the object's own.
int ChildIndex(const btCollisionObjectWrapper* w) {
    const btCollisionObjectWrapper* top = w;
    // Stops one level below the root. For root, child 2 and a triangle wrapper under it, the
    // result is 2 and not the triangle's index; the root wrapper itself gives -1.
    while (top->m_parent && top->m_parent->m_parent)
        top = top->m_parent;
    return top->m_parent ? top->m_index : -1;
}

// The initial values are what a collider without a material contributes to a contact.
struct MaterialValues {
    float friction = 0.6f;
    float bounce = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

MaterialValues MaterialOf(const ColliderState* c) {
    MaterialValues m;
    if (!c || !c->collider) return m;
    if (const auto& mat = c->collider->sharedMaterial()) {
        m.friction = mat->dynamicFriction;
        m.bounce = mat->bounciness;
        m.frictionCombine = mat->frictionCombine;
        m.bounceCombine = mat->bounceCombine;
    }
    return m;
}

// Runs for every new contact point: notes which collider of a compound touched (Bullet keeps
// triangle indices there instead) and combines the two colliders' materials.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    const int i0 = ChildIndex(w0);
    const int i1 = ChildIndex(w1);
    // Written into the point so that later readers of the manifold can find the colliders again;
    // the part ids have no use here and are reset.
    cp.m_index0 = i0;
    cp.m_index1 = i1;
    cp.m_partId0 = -1;
    cp.m_partId1 = -1;
    const MaterialValues a = MaterialOf(ColliderOf(w0->getCollisionObject(), i0));
    const MaterialValues b = MaterialOf(ColliderOf(w1->getCollisionObject(), i1));
    // Friction is held within 0 to 10, so a combined 12 becomes 10. Bounce below has only a lower
    // limit of 0.
    cp.m_combinedFriction = std::clamp(
        PhysicMaterial::Combine(a.friction, a.frictionCombine, b.friction, b.frictionCombine), 0.0f,
        10.0f);
    cp.m_combinedRestitution = std::max(
        0.0f, PhysicMaterial::Combine(a.bounce, a.bounceCombine, b.bounce, b.bounceCombine));
    return true;
}

namespace {

// Held as a service of the world, so that PhysicsWorld::Of reports missing physics once and not on
// every call.
struct MissingPhysics {
    bool logged = false;
};

}  // namespace

}  // namespace detail

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      gravity_(world.project().gravity),
      collisionMatrix_(world.project().collisionMatrix) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    filter_ = std::make_unique<detail::LayerFilter>(*this);
    reports_ = std::make_unique<detail::ReportBuffers>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders move only when told; their bounds are updated then.
    dynamics_->setForceUpdateAllAabbs(false);
    // Slow impacts do not bounce, so that resting bodies settle.
    dynamics_->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    // The game's stacks stand with fewer passes than Bullet's ten. How long a resting brick or
    // crate takes to fall asleep is the project's too.
    dynamics_->getSolverInfo().m_numIterations = world.project().solverIterations;
    gDeactivationTime = world.project().sleepDelay;
    // Bullet's one hook for per-contact data; a plain function, the same for every world.
    gContactAddedCallback = &detail::OnContactAdded;

    for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
        AddBody(*rb);
    for (Collider* c : world.FindObjectsOfType<Collider>())
        AddCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) {
        // Once state_ is null the component answers from its own fields, so the last velocities
        // are saved there first.
        b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
        b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        RemoveBodyFromWorld(*b);
        b->rb->state_ = nullptr;
        b->rb->physics_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveLone(*c);
        // With both pointers cleared, a component that outlives this world no longer calls into
        // it, as in Rigidbody::OnDisable.
        c->collider->state_ = nullptr;
        c->collider->physics_ = nullptr;
    }
    // Objects first, then the shapes they name, then the Bullet world.
    for (auto& c : colliders_)
        c->object.reset();
    bodies_.clear();
    colliders_.clear();
    graveyard_.clear();
    pairs_.clear();
}

PhysicsWorld* PhysicsWorld::Of(World& world) {
    if (auto* physics = world.GetSystem<PhysicsWorld>()) return physics;
    auto& notice = world.Service<detail::MissingPhysics>();
    if (!notice.logged) {
        notice.logged = true;
        log::Error("This world has no physics: bodies, colliders and ray casts do nothing");
    }
    return nullptr;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    dynamics_->setGravity(ToBt(gravity));
    // Bullet's own setter reaches only active, non-static bodies that follow world gravity, so
    // every body's settings are applied again.
    for (auto& b : bodies_)
        ApplySettings(*b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return collisionMatrix_.Collide(a, b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    collisionMatrix_.Set(a, b, !ignore);
    // Bullet asks the filter only when a pair first meets: start every pair afresh.
    for (auto& body : bodies_)
        body->readd = true;
    for (auto& c : colliders_) {
        if (c->inWorld) {
            RemoveLone(*c);
            c->poseDirty = true;
        }
    }
    structureDirty_ = true;
}

}  // namespace engine
