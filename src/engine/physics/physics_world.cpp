#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/guarded_call.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"

namespace engine {
namespace detail {

namespace {

// Contact points further apart than this do not count as touching.
constexpr float kContactOffset = 0.01f;
// Rays stop this far beyond the farthest corner of the world's bounds.
constexpr float kRaySlack = 1.0f;

const PhysicsObject* Info(const btCollisionObject* o) {
    return static_cast<const PhysicsObject*>(o->getUserPointer());
}

}  // namespace

// ---------------------------------------------------------------- pose watch

PoseWatch::Change PoseWatch::Check(const GameObject& from, const GameObject* stop) const {
    if (!captured_) return Change::Reparented;
    size_t i = 0;
    Change change = Change::None;
    for (const GameObject* o = &from; o != stop; o = o->parent()) {
        if (!o || i >= links_.size() || links_[i].object != o) return Change::Reparented;
        const Transform& t = o->transform();
        const Link& link = links_[i];
        if (link.position != t.localPosition() || link.rotation != t.localRotation() ||
            link.scale != t.localScale()) {
            change = Change::Moved;
        }
        ++i;
    }
    return i == links_.size() ? change : Change::Reparented;
}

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
    const BodyState* owner = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

Side Describe(const btCollisionObject* o) {
    const PhysicsObject* info = Info(o);
    Side s;
    if (!info) return s;
    if (info->kind == PhysicsObject::Kind::Body) {
        const auto* b = static_cast<const BodyState*>(info);
        s.owner = b;
        s.layer = b->layer;
        s.dynamic = !b->kinematic;
    } else {
        const auto* c = static_cast<const ColliderState*>(info);
        s.owner = c->body;
        s.layer = c->layer;
        s.trigger = c->trigger;
        s.dynamic = c->body && !c->body->kinematic;
    }
    return s;
}

struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.owner && a.owner == b.owner) return false;  // parts of one body
        if (!world.LayersCollide(a.layer, b.layer)) return false;
        if (a.trigger || b.trigger) return a.owner || b.owner;
        return a.dynamic || b.dynamic;
    }
    const PhysicsWorld& world;
};

// The collider of a contact or hit on `o`; for a body, `child` picks the compound child.
ColliderState* ColliderOf(const btCollisionObject* o, int child) {
    const PhysicsObject* info = Info(o);
    if (!info) return nullptr;
    if (info->kind == PhysicsObject::Kind::Lone) {
        return const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
    }
    const auto* b = static_cast<const BodyState*>(info);
    if (child < 0 || static_cast<size_t>(child) >= b->children.size()) {
        return b->children.size() == 1 ? b->children[0] : nullptr;
    }
    return b->children[static_cast<size_t>(child)];
}

// The compound child a contact wrapper stands for: the wrapper just below the object's own.
int ChildIndex(const btCollisionObjectWrapper* w) {
    const btCollisionObjectWrapper* top = w;
    while (top->m_parent && top->m_parent->m_parent)
        top = top->m_parent;
    return top->m_parent ? top->m_index : -1;
}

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
    cp.m_index0 = i0;
    cp.m_index1 = i1;
    cp.m_partId0 = -1;
    cp.m_partId1 = -1;
    const MaterialValues a = MaterialOf(ColliderOf(w0->getCollisionObject(), i0));
    const MaterialValues b = MaterialOf(ColliderOf(w1->getCollisionObject(), i1));
    cp.m_combinedFriction = std::clamp(
        PhysicMaterial::Combine(a.friction, a.frictionCombine, b.friction, b.frictionCombine), 0.0f,
        10.0f);
    cp.m_combinedRestitution = std::max(
        0.0f, PhysicMaterial::Combine(a.bounce, a.bounceCombine, b.bounce, b.bounceCombine));
    return true;
}

// ---------------------------------------------------------------- exact rays on primitives

// Distance along a unit ray (local frame) to where it enters the shape; negative: no hit.
// A ray that starts inside misses.
float RayBox(const btVector3& o, const btVector3& d, const Vector3& h, btVector3& normal) {
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-12f) {
            if (std::fabs(o[k]) > h[k]) return -1.0f;
            continue;
        }
        float t1 = (-h[k] - o[k]) / d[k];
        float t2 = (h[k] - o[k]) / d[k];
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = k;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return -1.0f;
    }
    if (axis < 0 || tNear < 0.0f) return -1.0f;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return tNear;
}

float RaySphere(const btVector3& o, const btVector3& d, float r, btVector3& normal) {
    const float b = o.dot(d);
    const float c = o.dot(o) - r * r;
    if (c <= 0.0f) return -1.0f;  // starts inside
    if (b > 0.0f) return -1.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return -1.0f;
    normal = (o + d * t) / r;
    return t;
}

float RayCapsule(const btVector3& o, const btVector3& d, int axis, float halfLength, float r,
                 btVector3& normal) {
    btVector3 u(0, 0, 0);
    u[axis] = 1.0f;
    // Starting inside: within r of the core segment.
    const float along = std::clamp(o.dot(u), -halfLength, halfLength);
    if ((o - u * along).length2() <= r * r) return -1.0f;
    float best = -1.0f;
    const btVector3 oP = o - u * o.dot(u);
    const btVector3 dP = d - u * d.dot(u);
    const float a = dP.dot(dP);
    if (a > 1e-12f) {
        const float b = oP.dot(dP);
        const float c = oP.dot(oP) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            if (t >= 0.0f && std::fabs((o + d * t).dot(u)) <= halfLength) {
                best = t;
                normal = (oP + dP * t) / r;
            }
        }
    }
    for (float s : {1.0f, -1.0f}) {
        btVector3 n;
        const float t = RaySphere(o - u * (s * halfLength), d, r, n);
        if (t >= 0.0f && (best < 0.0f || t < best)) {
            best = t;
            normal = n;
        }
    }
    return best;
}

// Nearest accepted hit of one ray. Boxes, spheres and capsules are solved here while Bullet's
// broadphase walks the candidates; meshes go through Bullet's exact triangle test.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(std::uint32_t layerMask, bool triggers, const btVector3& origin,
                const btVector3& direction, float length)
        : mask(layerMask), hitTriggers(triggers), from(origin), dir(direction), length(length) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool Accepts(const ColliderState& c) const {
        return ((mask >> c.layer) & 1u) && (!c.trigger || hitTriggers);
    }

    void Record(const btCollisionObject* object, ColliderState* c, float fraction,
                const btVector3& normal, int triangle) {
        if (fraction >= m_closestHitFraction) return;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        best = c;
        bestNormal = normal;
        bestTriangle = triangle;
    }

    // Tests a box, sphere or capsule exactly; false for shapes left to Bullet.
    bool TestPrimitive(const btCollisionObject* object, ColliderState& c,
                       const btTransform& shapePose) const {
        const ShapeBundle& s = *c.shape;
        if (s.concave || s.hull) return false;
        const btVector3 o = shapePose.invXform(from);
        const btVector3 d = shapePose.getBasis().transpose() * dir;
        btVector3 n(0, 0, 0);
        float t = -1.0f;
        switch (s.kind) {
            case ColliderShape::Kind::Box:
                t = RayBox(o, d, s.halfExtents, n);
                break;
            case ColliderShape::Kind::Sphere:
                t = RaySphere(o, d, s.radius, n);
                break;
            case ColliderShape::Kind::Capsule:
                t = RayCapsule(o, d, s.axis, s.halfLength, s.radius, n);
                break;
            case ColliderShape::Kind::Mesh:
                return false;
        }
        if (t >= 0.0f && t <= length) {
            // Bullet declares needsCollision const; the hit is this callback's own result.
            const_cast<RayCallback*>(this)->Record(object, &c, t / length, shapePose.getBasis() * n,
                                                   -1);
        }
        return true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsObject* info = Info(object);
        if (!info) return false;
        if (info->kind == PhysicsObject::Kind::Lone) {
            auto* c = const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
            if (!c->shape || !Accepts(*c)) return false;
            return !TestPrimitive(object, *c, object->getWorldTransform());
        }
        const auto* b = static_cast<const BodyState*>(info);
        bool rest = false;
        for (size_t i = 0; i < b->children.size(); ++i) {
            ColliderState& c = *b->children[i];
            if (!Accepts(c)) continue;
            const btTransform pose =
                object->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
            if (!TestPrimitive(object, c, pose)) rest = true;
        }
        return rest;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject* object = r.m_collisionObject;
        const PhysicsObject* info = Info(object);
        if (!info) return m_closestHitFraction;
        const btCollisionWorld::LocalShapeInfo* shape = r.m_localShapeInfo;
        ColliderState* c = nullptr;
        int triangle = -1;
        if (info->kind == PhysicsObject::Kind::Lone) {
            c = const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
            if (c->shape->concave && shape) triangle = shape->m_triangleIndex;
        } else {
            const auto* b = static_cast<const BodyState*>(info);
            if (shape && shape->m_shapePart < 0) {
                // A convex child, numbered by the compound.
                c = ColliderOf(object, shape->m_triangleIndex);
                if (c && !c->shape->hull) return m_closestHitFraction;  // solved exactly above
            } else {
                c = PickConcaveChild(object, *b, r.m_hitFraction);
                if (shape) triangle = shape->m_triangleIndex;
            }
        }
        if (!c || !Accepts(*c)) return m_closestHitFraction;
        if (triangle >= 0 && c->shape->cooked &&
            static_cast<size_t>(triangle) < c->shape->cooked->sourceTriangle.size()) {
            triangle = c->shape->cooked->sourceTriangle[static_cast<size_t>(triangle)];
        } else {
            triangle = -1;
        }
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Record(object, c, r.m_hitFraction, n, triangle);
        return m_closestHitFraction;
    }

    // Which mesh child of a compound a triangle hit came from: Bullet reports the triangle, not
    // the child. With several, the one whose own hit lies at that distance.
    ColliderState* PickConcaveChild(const btCollisionObject* object, const BodyState& b,
                                    float fraction) const {
        ColliderState* only = nullptr;
        int count = 0;
        for (ColliderState* c : b.children) {
            if (c->shape->concave && Accepts(*c)) {
                only = c;
                ++count;
            }
        }
        if (count <= 1) return only;
        ColliderState* picked = nullptr;
        float bestGap = 1e30f;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + dir * length);
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderState* c = b.children[i];
            if (!c->shape->concave || !Accepts(*c)) continue;
            btCollisionWorld::ClosestRayResultCallback one(start.getOrigin(), end.getOrigin());
            one.m_flags = m_flags;
            btCollisionWorld::rayTestSingle(
                start, end, const_cast<btCollisionObject*>(object), c->shape->get(),
                object->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)),
                one);
            if (one.hasHit() && std::fabs(one.m_closestHitFraction - fraction) < bestGap) {
                bestGap = std::fabs(one.m_closestHitFraction - fraction);
                picked = c;
            }
        }
        return picked;
    }

    std::uint32_t mask;
    bool hitTriggers;
    btVector3 from, dir;
    float length;
    ColliderState* best = nullptr;
    btVector3 bestNormal{0, 0, 0};
    int bestTriangle = -1;
};

// ---------------------------------------------------------------- reports

struct PairRecord {
    std::int64_t a = 0, b = 0;  // instance ids, a < b
    bool trigger = false;
    Ref<Collider> first, second;
};

struct Report {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> first, second;
    std::vector<ContactPoint> contacts;  // seen from `first`
    Vector3 relativeVelocity{0.0f};      // first minus second
    Vector3 impulse{0.0f};               // on first
};

struct MissingPhysics {
    bool logged = false;
};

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
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders move only when told; their bounds are updated then.
    dynamics_->setForceUpdateAllAabbs(false);
    // Slow impacts do not bounce, so that resting bodies settle.
    dynamics_->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    // Bullet's one hook for per-contact data; a plain function, the same for every world.
    gContactAddedCallback = &detail::OnContactAdded;

    for (Rigidbody* rb : world.FindObjectsOfType<Rigidbody>())
        AddBody(*rb);
    for (Collider* c : world.FindObjectsOfType<Collider>())
        AddCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) {
        b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
        b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        RemoveBodyFromWorld(*b);
        b->rb->state_ = nullptr;
        b->rb->physics_ = nullptr;
    }
    for (auto& c : colliders_) {
        RemoveLone(*c);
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
    for (auto& b : bodies_)
        ApplySettings(*b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (collisionMatrix_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    if (ignore) {
        collisionMatrix_[ia] &= ~(1u << b);
        collisionMatrix_[ib] &= ~(1u << a);
    } else {
        collisionMatrix_[ia] |= 1u << b;
        collisionMatrix_[ib] |= 1u << a;
    }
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

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.state_) return;
    GameObject& obj = rb.gameObject();
    if (bodyByObject_.count(&obj)) {
        log::Error("'{}' has more than one Rigidbody; only the first one is simulated", obj.name());
        return;
    }
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.rb = &rb;
    b.index = bodies_.size();
    b.layer = obj.layer();
    b.kinematic = rb.isKinematic_;
    b.com = rb.customCenterOfMass_ ? rb.centerOfMass_ : Vector3{0.0f};
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-7f), nullptr,
                                                  b.compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<detail::PhysicsObject*>(&b));
    const Transform& t = obj.transform();
    const btTransform pose = b.BodyPose(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.watch.Capture(obj, nullptr);
    rb.state_ = &b;
    rb.physics_ = this;
    bodyByObject_[&obj] = &b;
    bodies_.push_back(std::move(owned));
    ApplySettings(b);
    MarkSubtreeColliders(obj);
    b.rebuild = true;
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    RemoveBodyFromWorld(*b);
    for (ColliderState* c : b->solids) {
        c->body = nullptr;
        c->child = -1;
        c->attached = false;
        c->attachDirty = true;
    }
    for (ColliderState* c : b->triggers) {
        RemoveLone(*c);
        c->body = nullptr;
        c->attached = false;
        c->attachDirty = true;
    }
    bodyByObject_.erase(&rb.gameObject());
    const size_t i = b->index;
    std::unique_ptr<BodyState> gone = std::move(bodies_[i]);
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    rb.state_ = nullptr;
    rb.physics_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.state_) return;
    auto owned = std::make_unique<ColliderState>();
    owned->collider = &collider;
    owned->index = colliders_.size();
    owned->layer = collider.gameObject().layer();
    collider.state_ = owned.get();
    collider.physics_ = this;
    colliders_.push_back(std::move(owned));
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderState* c = collider.state_;
    if (!c) return;
    Detach(*c);
    // A compound may still name the shape until its body is rebuilt.
    if (c->shape) graveyard_.push_back(std::move(c->shape));
    c->object.reset();
    ForgetPairs(collider.GetInstanceID());
    const size_t i = c->index;
    std::unique_ptr<ColliderState> gone = std::move(colliders_[i]);
    if (i + 1 != colliders_.size()) {
        colliders_[i] = std::move(colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
    collider.state_ = nullptr;
    collider.physics_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderState* c = collider.state_;
    if (!c) return;
    if (c->trigger != collider.isTrigger()) {
        // Moving between the body's compound and an object of its own starts its pairs afresh.
        ForgetPairs(collider.GetInstanceID());
        c->attachDirty = true;
    }
    c->shapeDirty = true;
    c->poseDirty = true;  // the centre may have moved
    structureDirty_ = true;
}

void PhysicsWorld::MarkSubtreeColliders(const GameObject& root) {
    for (auto& c : colliders_) {
        for (const GameObject* o = &c->collider->gameObject(); o; o = o->parent()) {
            if (o == &root) {
                c->attachDirty = true;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- syncing

void PhysicsWorld::WatchTransforms() {
    using Change = detail::PoseWatch::Change;
    for (auto& b : bodies_) {
        GameObject& o = b->object();
        if (b->watch.Check(o, nullptr) != Change::None) {
            b->poseDirty = true;
            for (ColliderState* c : b->solids)
                c->poseDirty = true;
            for (ColliderState* c : b->triggers)
                c->poseDirty = true;
            structureDirty_ = true;
        }
        if (o.layer() != b->layer) {
            b->layer = o.layer();
            b->readd = true;
            structureDirty_ = true;
        }
    }
    for (auto& c : colliders_) {
        if (!c->attached) continue;
        const GameObject& o = c->collider->gameObject();
        const GameObject* stop = c->body ? &c->body->object() : nullptr;
        const Change change = c->watch.Check(o, stop);
        if (change == Change::Reparented) {
            c->attachDirty = true;
            structureDirty_ = true;
        } else if (change == Change::Moved) {
            c->poseDirty = true;
            structureDirty_ = true;
        }
        if (o.layer() != c->layer) {
            c->layer = o.layer();
            if (c->inWorld) RemoveLone(*c);  // filtered afresh when it comes back
            c->poseDirty = true;
            structureDirty_ = true;
        }
        if (auto mesh = c->meshSeen.lock(); mesh && mesh->version() != c->meshVersion) {
            c->shapeDirty = true;
            structureDirty_ = true;
        }
    }
}

void PhysicsWorld::Sync(bool transforms) {
    if (transforms) WatchTransforms();
    if (!structureDirty_) return;
    structureDirty_ = false;
    for (auto& c : colliders_) {
        if (!c->attachDirty) continue;
        Detach(*c);
        Attach(*c);
    }
    for (auto& c : colliders_)
        RefreshCollider(*c);
    for (auto& b : bodies_) {
        if (b->rebuild || b->reshape) {
            ApplyCompound(*b, b->rebuild);
        } else if (b->poseDirty) {
            TeleportBody(*b);
        }
        if (b->readd && b->inWorld) RemoveBodyFromWorld(*b);
        if (!b->inWorld) AddBodyToWorld(*b);
    }
    // Triggers of bodies follow their body's object.
    for (auto& c : colliders_) {
        if (c->body && c->trigger && c->inWorld) PlaceLone(*c);
    }
    graveyard_.clear();
}

void PhysicsWorld::Detach(ColliderState& c) {
    if (c.body) {
        BodyState& b = *c.body;
        if (c.trigger) {
            std::erase(b.triggers, &c);
        } else {
            std::erase(b.solids, &c);
            b.rebuild = true;
        }
        c.body = nullptr;
        c.child = -1;
    }
    RemoveLone(c);
    c.attached = false;
    structureDirty_ = true;
}

void PhysicsWorld::Attach(ColliderState& c) {
    GameObject& obj = c.collider->gameObject();
    BodyState* owner = nullptr;
    for (const GameObject* o = &obj; o; o = o->parent()) {
        auto it = bodyByObject_.find(o);
        if (it != bodyByObject_.end()) {
            owner = it->second;
            break;
        }
    }
    c.trigger = c.collider->isTrigger();
    c.layer = obj.layer();
    c.body = owner;
    if (owner) {
        if (c.trigger) {
            owner->triggers.push_back(&c);
        } else {
            owner->solids.push_back(&c);
            owner->rebuild = true;
        }
    }
    c.attached = true;
    c.attachDirty = false;
    c.poseDirty = true;
}

void PhysicsWorld::RefreshCollider(ColliderState& c) {
    bool placed = false;
    if (c.poseDirty) {
        ComputePose(c);
        placed = true;
    }
    if (c.shapeDirty) BuildShape(c);
    if (c.body && !c.trigger) return;  // part of the body's compound
    if (!c.inWorld) {
        AddLone(c);
    } else if (placed) {
        PlaceLone(c);
    }
}

void PhysicsWorld::ComputePose(ColliderState& c) {
    const Transform& t = c.collider->transform();
    const ColliderShape desc = c.collider->shape();
    const Vector3 scale = t.lossyScale();
    const Quaternion rotation = t.rotation();
    const Vector3 center = t.position() + rotation * (desc.center * scale);
    const btTransform world = ToBt(center, rotation);
    btTransform pose = world;
    if (c.body) {
        const Transform& bt = c.body->object().transform();
        pose = ToBt(bt.position(), bt.rotation()).inverse() * world;
        c.watch.Capture(c.collider->gameObject(), &c.body->object());
    } else {
        c.watch.Capture(c.collider->gameObject(), nullptr);
    }
    const bool moved = !(pose == c.pose);
    c.pose = pose;
    c.scale = glm::abs(scale);
    if (c.scale != c.builtScale) c.shapeDirty = true;
    if (c.body && !c.trigger && (moved || c.shapeDirty)) c.body->reshape = true;
    c.poseDirty = false;
}

std::shared_ptr<detail::CookedMesh> PhysicsWorld::Cook(const std::shared_ptr<Mesh>& mesh,
                                                       const Vector3& scale) {
    std::erase_if(cooked_, [](const auto& w) { return w.expired(); });
    for (const auto& weak : cooked_) {
        auto cooked = weak.lock();
        if (cooked && cooked->source.lock() == mesh && cooked->version == mesh->version() &&
            cooked->scale == scale) {
            return cooked;
        }
    }
    auto cooked = std::make_shared<detail::CookedMesh>();
    cooked->source = mesh;
    cooked->version = mesh->version();
    cooked->scale = scale;
    const auto& vertices = mesh->vertices();
    const auto& triangles = mesh->triangles();
    if (triangles.size() % 3 != 0) {
        log::Error("Mesh '{}' has {} triangle indices, not a multiple of 3; the rest is ignored",
                   mesh->name(), triangles.size());
    }
    cooked->vertices.reserve(vertices.size() * 3);
    Vector3 lo{0.0f}, hi{0.0f};
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 v = vertices[i] * scale;
        cooked->vertices.insert(cooked->vertices.end(), {v.x, v.y, v.z});
        lo = i == 0 ? v : glm::min(lo, v);
        hi = i == 0 ? v : glm::max(hi, v);
    }
    cooked->boundsMin = lo;
    cooked->boundsMax = hi;
    bool reported = false;
    const int n = static_cast<int>(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            if (!reported) {
                log::Error("Mesh '{}': triangle {} uses a vertex it does not have ({} vertices)",
                           mesh->name(), t / 3, n);
                reported = true;
            }
            continue;
        }
        // Welded meshes keep triangles of no area; they touch nothing.
        const Vector3 area = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (area == Vector3{0.0f}) continue;
        cooked->indices.insert(cooked->indices.end(), {a, b, c});
        cooked->sourceTriangle.push_back(static_cast<int>(t / 3));
    }
    if (cooked->indices.empty()) return nullptr;
    cooked->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(cooked->indices.size() / 3), cooked->indices.data(),
        static_cast<int>(3 * sizeof(int)), n, cooked->vertices.data(),
        static_cast<int>(3 * sizeof(float)));
    cooked->shape = std::make_unique<btBvhTriangleMeshShape>(cooked->array.get(), true, true);
    cooked_.push_back(cooked);
    return cooked;
}

void PhysicsWorld::BuildShape(ColliderState& c) {
    if (c.shape) graveyard_.push_back(std::move(c.shape));
    const ColliderShape d = c.collider->shape();
    const Vector3 s = c.scale;
    auto bundle = std::make_unique<detail::ShapeBundle>();
    bundle->kind = d.kind;
    constexpr float kPi = 3.14159265358979f;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vector3{1e-4f});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet's default margin would eat thin boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            bundle->halfExtents = half;
            bundle->volume = 8.0f * half.x * half.y * half.z;
            bundle->shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            bundle->shape = std::make_unique<btSphereShape>(r);
            bundle->radius = r;
            bundle->volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::fabs(d.radius) * across, 1e-4f);
            const float length = std::max(0.0f, std::fabs(d.height) * s[axis] - 2.0f * r);
            if (axis == 0) {
                bundle->shape = std::make_unique<btCapsuleShapeX>(r, length);
            } else if (axis == 1) {
                bundle->shape = std::make_unique<btCapsuleShape>(r, length);
            } else {
                bundle->shape = std::make_unique<btCapsuleShapeZ>(r, length);
            }
            bundle->axis = axis;
            bundle->radius = r;
            bundle->halfLength = 0.5f * length;
            bundle->volume = kPi * r * r * length + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Mesh: {
            c.meshSeen = d.mesh;
            c.meshVersion = d.mesh ? d.mesh->version() : 0;
            if (!d.mesh) break;
            if (d.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                Vector3 lo{0.0f}, hi{0.0f};
                bool first = true;
                for (const Vector3& v : d.mesh->vertices()) {
                    const Vector3 p = v * s;
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
                    hull->addPoint(ToBt(p), false);
                    lo = first ? p : glm::min(lo, p);
                    hi = first ? p : glm::max(hi, p);
                    first = false;
                }
                if (first) break;
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                bundle->hull = true;
                bundle->volume = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
                bundle->centroid = 0.5f * (lo + hi);
                bundle->shape = std::move(hull);
            } else {
                bundle->cooked = Cook(d.mesh, s);
                if (!bundle->cooked) break;
                bundle->concave = true;
                const Vector3 lo = bundle->cooked->boundsMin, hi = bundle->cooked->boundsMax;
                bundle->volume = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
                bundle->centroid = 0.5f * (lo + hi);
            }
            break;
        }
    }
    const bool hadObject = c.object != nullptr;
    c.shape = std::move(bundle);
    c.builtScale = c.scale;
    c.shapeDirty = false;
    if (c.body && !c.trigger) {
        c.body->rebuild = true;
    } else if (hadObject) {
        RemoveLone(c);
        c.object.reset();
    }
}

void PhysicsWorld::PlaceLone(ColliderState& c) {
    if (!c.object) return;
    btTransform pose = c.pose;
    if (c.body) {
        const Transform& t = c.body->object().transform();
        pose = ToBt(t.position(), t.rotation()) * c.pose;
    }
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    if (c.inWorld) dynamics_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::AddLone(ColliderState& c) {
    if (c.inWorld || !c.shape || !c.shape->get()) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape->get());
    o.setUserPointer(static_cast<detail::PhysicsObject*>(&c));
    int flags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Triggers are tested every step; static solids only wake for the bodies that reach them.
    o.forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    PlaceLone(c);
    dynamics_->addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter);
    c.inWorld = true;
}

void PhysicsWorld::RemoveLone(ColliderState& c) {
    if (!c.inWorld) return;
    dynamics_->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsWorld::ApplyCompound(BodyState& b, bool rebuild) {
    Rigidbody& rb = *b.rb;
    Vector3 com{0.0f};
    if (rb.customCenterOfMass_) {
        com = rb.centerOfMass_;
    } else {
        float volume = 0.0f;
        Vector3 sum{0.0f}, plain{0.0f};
        int count = 0;
        for (ColliderState* c : b.solids) {
            if (!c->shape || !c->shape->get()) continue;
            const Vector3 at = FromBt(c->pose * ToBt(c->shape->centroid));
            sum += at * c->shape->volume;
            volume += c->shape->volume;
            plain += at;
            ++count;
        }
        if (volume > 0.0f) {
            com = sum / volume;
        } else if (count > 0) {
            com = plain / static_cast<float>(count);
        }
    }
    b.com = com;
    const btTransform toCom(btQuaternion::getIdentity(), -ToBt(com));
    if (rebuild) {
        RemoveBodyFromWorld(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        b.children.clear();
        for (ColliderState* c : b.solids) {
            if (!c->shape || !c->shape->get()) {
                c->child = -1;
                continue;
            }
            if (c->shape->concave && !b.kinematic) {
                log::Warning(
                    "Mesh collider on '{}' is part of a moving body: it collides only "
                    "with boxes, spheres and capsules; make it convex",
                    c->collider->gameObject().name());
            }
            c->child = static_cast<int>(b.children.size());
            compound->addChildShape(toCom * c->pose, c->shape->get());
            b.children.push_back(c);
        }
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    } else {
        for (ColliderState* c : b.children) {
            b.compound->updateChildTransform(c->child, toCom * c->pose, false);
        }
        b.compound->recalculateLocalAabb();
    }
    const Transform& t = b.object().transform();
    const btTransform pose = b.BodyPose(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.watch.Capture(b.object(), nullptr);
    b.poseDirty = false;
    ApplySettings(b);
    if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
    b.rebuild = false;
    b.reshape = false;
}

void PhysicsWorld::ApplySettings(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.isKinematic_ != b.kinematic) {
        b.kinematic = rb.isKinematic_;
        b.readd = true;  // another kind of pair, another island
        structureDirty_ = true;
    }
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb.mass_, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (b.children.empty()) {
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube
        } else {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        if (rb.sleepThreshold_ <= 0.0f) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            if (body.getActivationState() == DISABLE_DEACTIVATION) {
                body.forceActivationState(ACTIVE_TAG);
            }
            const float speed = std::sqrt(2.0f * rb.sleepThreshold_);
            body.setSleepingThresholds(speed, speed);
        }
    }
    if (rb.useGravity_ && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const auto c = rb.constraints_;
    using RC = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    body.updateInertiaTensor();
    b.dampingStep = -1.0f;
}

void PhysicsWorld::AddBodyToWorld(BodyState& b) {
    if (b.inWorld) return;
    const bool moving = !b.kinematic;
    dynamics_->addRigidBody(
        b.body.get(),
        moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::KinematicFilter,
        btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.readd = false;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::BodySettingsChanged(BodyState& b) {
    ApplySettings(b);
    if (b.readd && b.inWorld) {
        RemoveBodyFromWorld(b);
        AddBodyToWorld(b);
    }
}

void PhysicsWorld::CenterOfMassChanged(BodyState& b) {
    if (b.rebuild) {
        structureDirty_ = true;  // placed with the rebuild
    } else {
        ApplyCompound(b, false);
    }
}

void PhysicsWorld::TeleportBody(BodyState& b) {
    const Transform& t = b.object().transform();
    const btTransform pose = b.BodyPose(t.position(), t.rotation());
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->updateInertiaTensor();
    if (!b.kinematic) b.body->activate(true);
    if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
    b.watch.Capture(b.object(), nullptr);
    b.poseDirty = false;
    for (ColliderState* c : b.triggers)
        PlaceLone(*c);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::FixedStep(World&, float dt) {
    if (!(dt > 0.0f)) return;
    Sync(true);
    PrepareBodies(dt);
    dynamics_->stepSimulation(dt, 0, dt);
    FinishBodies();
    // Fresh bounds for the queries made before the next step.
    dynamics_->updateAabbs();
    std::vector<detail::Report> reports;
    CollectReports(reports);
    Deliver(reports);
}

void PhysicsWorld::PrepareBodies(float dt) {
    using RC = RigidbodyConstraints;
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        const Rigidbody& rb = *b.rb;
        b.stepOrigin = body.getWorldTransform().getOrigin();
        b.stepRotation = body.getWorldTransform().getRotation();
        b.kinematicMoved = false;
        if (b.kinematic) {
            b.stepVelocity = Vector3{0.0f};
            if (b.movePosition || b.moveRotation) {
                const btTransform now = b.ObjectPose();
                const Vector3 p = b.movePosition ? b.targetPosition : FromBt(now.getOrigin());
                const Quaternion q = b.moveRotation ? b.targetRotation : FromBt(now.getRotation());
                const btTransform next = b.BodyPose(p, q);
                b.stepVelocity =
                    FromBt(next.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
                // The interpolation pose stays behind: Bullet sweeps the body from there, with the
                // velocity that carries and pushes what it touches.
                body.setWorldTransform(next);
                b.kinematicMoved = true;
            }
        } else {
            if (b.dampingStep != dt) {
                auto damping = [dt](float drag) {
                    const float keep = std::max(0.0f, 1.0f - drag * dt);
                    return keep <= 0.0f ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
                };
                body.setDamping(damping(std::max(0.0f, rb.drag_)),
                                damping(std::max(0.0f, rb.angularDrag_)));
                b.dampingStep = dt;
            }
            const float invMass = body.getInvMass();
            const Vector3 dv = b.force * (dt * invMass) + b.acceleration * dt +
                               b.impulse * invMass + b.velocityChange;
            const btVector3 dw =
                body.getInvInertiaTensorWorld() * ToBt(b.torque * dt + b.angularImpulse) +
                ToBt(b.angularAcceleration * dt + b.angularChange);
            if (dv != Vector3{0.0f} || !dw.isZero()) {
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                body.setAngularVelocity(body.getAngularVelocity() + dw);
                body.activate(true);
            }
            if (b.movePosition || b.moveRotation) {
                const btTransform now = b.ObjectPose();
                const Vector3 p = b.movePosition ? b.targetPosition : FromBt(now.getOrigin());
                const Quaternion q = b.moveRotation ? b.targetRotation : FromBt(now.getRotation());
                const btTransform next = b.BodyPose(p, q);
                body.setWorldTransform(next);
                body.setInterpolationWorldTransform(next);
                body.activate(true);
                b.stepOrigin = next.getOrigin();
                b.stepRotation = next.getRotation();
            }
            const auto c = rb.constraints_;
            btVector3 v = body.getLinearVelocity();
            btVector3 w = body.getAngularVelocity();
            for (int k = 0; k < 3; ++k) {
                if (HasFlag(c, static_cast<RC>(2 << k))) v[k] = 0;
                if (HasFlag(c, static_cast<RC>(16 << k))) w[k] = 0;
            }
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
            b.stepVelocity = FromBt(v);
        }
        b.force = b.acceleration = b.impulse = b.velocityChange = Vector3{0.0f};
        b.torque = b.angularAcceleration = b.angularImpulse = b.angularChange = Vector3{0.0f};
        b.movePosition = b.moveRotation = false;
    }
}

void PhysicsWorld::FinishBodies() {
    using RC = RigidbodyConstraints;
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (!b.kinematicMoved) continue;
        } else {
            if (!body.isActive()) continue;  // asleep: nothing moved
            const Rigidbody& rb = *b.rb;
            const auto c = rb.constraints_;
            btTransform t = body.getWorldTransform();
            btVector3 origin = t.getOrigin();
            btVector3 v = body.getLinearVelocity();
            btVector3 w = body.getAngularVelocity();
            bool held = false;
            for (int k = 0; k < 3; ++k) {
                if (HasFlag(c, static_cast<RC>(2 << k))) {
                    origin[k] = b.stepOrigin[k];
                    v[k] = 0;
                    held = true;
                }
                if (HasFlag(c, static_cast<RC>(16 << k))) w[k] = 0;
            }
            if ((static_cast<int>(c) & static_cast<int>(RC::FreezeRotation)) ==
                static_cast<int>(RC::FreezeRotation)) {
                t.setRotation(b.stepRotation);
                held = true;
            }
            if (held) {
                t.setOrigin(origin);
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
            }
            const float spin = w.length();
            if (spin > rb.maxAngularVelocity_ && spin > 0.0f) w *= rb.maxAngularVelocity_ / spin;
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
        }
        const btTransform pose = b.ObjectPose();
        Transform& transform = b.object().transform();
        transform.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b.watch.Capture(b.object(), nullptr);
        for (ColliderState* c : b.triggers)
            PlaceLone(*c);
    }
}

void PhysicsWorld::CollectReports(std::vector<detail::Report>& out) {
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
            if (p.getDistance() > detail::kContactOffset) continue;
            ColliderState* c0 = detail::ColliderOf(manifold->getBody0(), p.m_index0);
            ColliderState* c1 = detail::ColliderOf(manifold->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::int64_t id0 = c0->collider->GetInstanceID();
            const std::int64_t id1 = c1->collider->GetInstanceID();
            if (id0 < id1) {
                touches.push_back({id0, id1, c0, c1, &p, false});
            } else {
                touches.push_back({id1, id0, c1, c0, &p, true});
            }
        }
    }
    std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });

    auto velocityOf = [](const ColliderState* c) {
        return c->body ? c->body->stepVelocity : Vector3{0.0f};
    };
    std::vector<detail::PairRecord> now;
    size_t previous = 0;
    auto emitExitsBefore = [&](std::int64_t a, std::int64_t b) {
        while (previous < pairs_.size() &&
               (pairs_[previous].a < a || (pairs_[previous].a == a && pairs_[previous].b < b))) {
            const detail::PairRecord& gone = pairs_[previous++];
            if (!gone.first || !gone.second) continue;
            detail::Report r;
            r.phase = detail::Report::Phase::Exit;
            r.trigger = gone.trigger;
            r.first = gone.first;
            r.second = gone.second;
            out.push_back(std::move(r));
        }
    };
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        while (j < touches.size() && touches[j].a == touches[i].a && touches[j].b == touches[i].b)
            ++j;
        const Touch& head = touches[i];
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
        if (!r.trigger) {
            r.relativeVelocity = velocityOf(head.first) - velocityOf(head.second);
            for (size_t k = i; k < j; ++k) {
                const btManifoldPoint& p = *touches[k].point;
                // Bullet's normal points from body 1 to body 0.
                const btVector3 towardsFirst =
                    touches[k].flipped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                ContactPoint cp;
                cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(towardsFirst);
                cp.separation = p.getDistance();
                cp.thisCollider = r.first;
                cp.otherCollider = r.second;
                r.contacts.push_back(cp);
                r.impulse += FromBt(towardsFirst * p.getAppliedImpulse());
            }
        }
        now.push_back({head.a, head.b, r.trigger, r.first, r.second});
        out.push_back(std::move(r));
        i = j;
    }
    emitExitsBefore(std::numeric_limits<std::int64_t>::max(),
                    std::numeric_limits<std::int64_t>::max());
    pairs_ = std::move(now);
}

namespace {

// The objects that hear about a collider: its own, and its body's when that is another.
std::vector<Ref<GameObject>> Listeners(Collider& c) {
    std::vector<Ref<GameObject>> out{Ref<GameObject>(&c.gameObject())};
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) {
        out.emplace_back(&rb->gameObject());
    }
    return out;
}

template <class F>
void ForEachListener(Collider& c, const char* hook, F&& f) {
    for (const Ref<GameObject>& ref : Listeners(c)) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        const size_t n = o->componentCount();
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
        if (!Live(r.first) || !Live(r.second)) continue;
        Collider* first = r.first.get();
        Collider* second = r.second.get();
        if (r.trigger) {
            static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay",
                                                     "OnTriggerExit"};
            const char* name = kNames[static_cast<int>(r.phase)];
            auto send = [&](Collider& to, Collider& other) {
                Ref<Collider> keep(&other);
                ForEachListener(to, name, [&](Component& c) {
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
        auto makeCollision = [&](Collider& other, bool flip) {
            Collision c;
            c.collider_ = &other;
            c.rigidbody_ = other.attachedRigidbody();
            c.relativeVelocity_ = flip ? -r.relativeVelocity : r.relativeVelocity;
            c.impulse_ = flip ? -r.impulse : r.impulse;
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
            const Collision toSecond = makeCollision(*r.first, true);
            send(*r.second, toSecond);
        }
    }
}

void PhysicsWorld::ForgetPairs(std::int64_t id) {
    std::erase_if(pairs_, [id](const detail::PairRecord& p) { return p.a == id || p.b == id; });
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layerMask,
                           QueryTriggerInteraction triggers) {
    Sync(autoSyncTransforms_);
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    const Vector3 dir = direction / len;
    // Nothing lies beyond the world's bounds: a longer ray would only lose precision.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                          (corner & 4) ? hi.z() : lo.z());
        far = std::max(far, (p - ToBt(origin)).length());
    }
    const float length = std::min(maxDistance, far + detail::kRaySlack);
    const bool hitTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    detail::RayCallback cb(layerMask.value, hitTriggers, ToBt(origin), ToBt(dir), length);
    dynamics_->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    if (!cb.best) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    const btVector3 n = cb.bestNormal.length2() > 0 ? cb.bestNormal.normalized() : cb.bestNormal;
    hit.normal = FromBt(n);
    hit.collider = cb.best->collider;
    hit.triangleIndex = cb.bestTriangle;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::GroundBelow(const Vector3& from, float maxDistance, int ownLayer,
                               RaycastHit& hit) {
    const LayerMask others{kDefaultRaycastLayers.value & ~(1u << ownLayer)};
    return Raycast(from, Vector3(0.0f, -1.0f, 0.0f), hit, maxDistance, others,
                   QueryTriggerInteraction::Ignore);
}

}  // namespace engine
