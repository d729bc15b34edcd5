#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Fast bodies are swept before each step. Bullet finds contacts where the bodies stand when a
// step begins and then moves them the whole step: a body that covers more than its own depth in
// one step lands deep inside what was just ahead of it, and comes out of it by the shortest way,
// which need not be back. A flicked car covers half a metre a step; sunk that far into a bumper
// standing on the road, the shortest way out is down, through the road. So a body that would sink
// deeper than it can be pushed back out of is moved, before the step, to where its shape first
// touches: the step then meets the contact and bounces the body off as a slow one would be.

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::PhysicsObject;

namespace {

// A body sinks this deep into what it hits, as a fraction of its smallest half-size, before it
// is swept: shallower, the step's contact pushes it back out the way it came.
constexpr float kSinkable = 0.5f;
// The swept shape is this much smaller than the body's each way, so that it starts clear of the
// ground the body rests on; a surface that the body slides along is no hit.
constexpr float kInset = 0.03f;

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld& w, const BodyState& b, const btVector3& from,
                  const btVector3& to, float sinkable)
        : ClosestConvexResultCallback(from, to),
          world(w),
          body(b),
          motion(to - from),
          sinkable(sinkable) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o->hasContactResponse()) return false;
        const PhysicsObject* info = detail::Info(o);
        if (!info) return false;
        if (info->kind == PhysicsObject::Kind::Body) {
            const auto* other = static_cast<const BodyState*>(info);
            return other != &body && world.LayersCollide(body.layer, other->layer);
        }
        const auto* c = static_cast<const ColliderState*>(info);
        return c->body != &body && !c->trigger && world.LayersCollide(body.layer, c->layer);
    }

    // Only what the body would sink too deep into counts: what it slides along or moves away
    // from, and what it would only graze, are left to the step.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        const float sink = -(1.0f - r.m_hitFraction) * motion.dot(n);
        if (sink <= sinkable) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

    const PhysicsWorld& world;
    const BodyState& body;
    btVector3 motion;
    float sinkable;
};

// How deep a compound child reaches from its centre at the least; 0 for what cannot be swept (a
// triangle mesh).
float HalfSize(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return std::min({h.x(), h.y(), h.z()});
    }
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return static_cast<const btSphereShape&>(shape).getRadius();
    return 0.0f;
}

// The convex shape swept for a compound child, smaller by the inset; null for what cannot be
// swept.
std::unique_ptr<btConvexShape> SweptShape(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 inset(kInset, kInset, kInset);
        return std::make_unique<btBoxShape>((h - inset).absolute() +
                                            btVector3(1e-3f, 1e-3f, 1e-3f));
    }
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const float r = static_cast<const btSphereShape&>(shape).getRadius();
        return std::make_unique<btSphereShape>(std::max(1e-3f, r - kInset));
    }
    return nullptr;
}

}  // namespace

void PhysicsWorld::SweepFastBodies(float dt) {
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
        btRigidBody& body = *b.body;
        const btVector3 motion = body.getLinearVelocity() * dt;
        const float distance = motion.length();
        float nearest = 1.0f;
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            const btCollisionShape& shape = *b.compound->getChildShape(i);
            const float halfSize = HalfSize(shape);
            const float sinkable = kSinkable * halfSize;
            // Most bodies move less than that in a step: they cost no sweep and no shape.
            if (halfSize <= 0.0f || distance <= sinkable) continue;
            const std::unique_ptr<btConvexShape> swept = SweptShape(shape);
            const btTransform from = body.getWorldTransform() * b.compound->getChildTransform(i);
            btTransform to = from;
            to.setOrigin(from.getOrigin() + motion);
            SweepCallback hits(*this, b, from.getOrigin(), to.getOrigin(), sinkable);
            dynamics_->convexSweepTest(swept.get(), from, to, hits);
            if (hits.hasHit()) nearest = std::min(nearest, hits.m_closestHitFraction);
        }
        if (nearest >= 1.0f) continue;
        btTransform pose = body.getWorldTransform();
        pose.setOrigin(pose.getOrigin() + motion * nearest);
        detail::SetPose(body, pose);
        dynamics_->updateSingleAabb(&body);
    }
}

}  // namespace engine
