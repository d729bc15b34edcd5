/*
 * Keeps Bullet's objects in line with the scene through dirty flags: joining, leaving and moving
 * mostly mark state, and Sync settles the marks in one pass once structureDirty_ is set. The
 * states live behind unique_ptr in bodies_ and colliders_, so the raw pointers between them
 * survive reordering, but whoever removes a state must clear the pointers to it. A Bullet body
 * sits at its centre of mass, so poses cross over through BodyPose and ObjectPose. Code that moves
 * a body together with its object must capture the watch afterwards, or WatchTransforms takes the
 * engine's own write for an outside move.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Bodies and colliders joining and leaving, taking in what changed on their objects, body
// settings, and each step's moves: pushes, move targets and held axes before Bullet's step, poses
// written back after it.

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.state_) return;
    GameObject& obj = rb.gameObject();
    // The refused body keeps a null state_, so a later RemoveBody on it returns at once and leaves
    // the first body alone.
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
    // Bullet treats zero mass as immovable, hence the floor. The inertia given here is a
    // placeholder that ApplySettings replaces.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-7f), nullptr,
                                                  b.compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<detail::PhysicsObject*>(&b));
    // Needs rb and com set above: the pose is read from the object and shifted to the centre of
    // mass.
    detail::SetPose(*b.body, b.BodyPoseOfObject());
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.watch.Capture(obj, nullptr);
    rb.state_ = &b;
    rb.physics_ = this;
    bodyByObject_[&obj] = &b;
    bodies_.push_back(std::move(owned));
    ApplySettings(b);
    // Colliders below this object may so far be static or belong to a body higher up; the next
    // Sync attaches them to the nearest one.
    MarkSubtreeColliders(obj);
    b.rebuild = true;
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    // Velocities go back to the component, where AddBody reads them, so a body that is disabled
    // and enabled again carries on at its old speed.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    RemoveBodyFromWorld(*b);
    // The links are cut by hand because Detach would erase from the very list being walked. With
    // attachDirty set, the next Sync finds each collider another body or makes it static.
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
    const std::unique_ptr<BodyState> gone = detail::SwapRemove(bodies_, b->index);
    rb.state_ = nullptr;
    rb.physics_ = nullptr;
    structureDirty_ = true;
}

// Only registers the collider. A new state starts with its attach, pose and shape flags raised, so
// the next Sync finds its body, places it and builds its shape.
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
    const std::unique_ptr<ColliderState> gone = detail::SwapRemove(colliders_, c->index);
    collider.state_ = nullptr;
    collider.physics_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    ColliderState* c = collider.state_;
    if (!c) return;
    // The state's trigger flag dates from the last Attach, so a difference means the setting was
    // switched since.
    if (c->trigger != collider.isTrigger()) {
        // Moving between the body's compound and an object of its own starts its pairs afresh.
        ForgetPairs(collider.GetInstanceID());
        c->attachDirty = true;
    }
    c->shapeDirty = true;
    c->poseDirty = true;  // the centre may have moved
    structureDirty_ = true;
}

// Walks up from each collider, root itself included. Marking too many is harmless: Attach looks
// for the nearest body again and may well find the same one.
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
        // A null stop follows the chain to the root, so moving any ancestor moves the body too. A
        // collider's own watch ends below the body's object, so a change there, its scale
        // included, has to be passed down to the members here.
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
        // Colliders waiting for Attach are skipped: they have no settled owner to measure against,
        // and Attach marks their pose anyway.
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
        // Edits to a mesh show only in its version number. A mesh that no longer exists fails the
        // lock and triggers no rebuild.
        if (auto mesh = c->meshSeen.lock(); mesh && mesh->version() != c->meshVersion) {
            c->shapeDirty = true;
            structureDirty_ = true;
        }
    }
}

// The order matters: owners first, then poses and shapes, then the compounds made of them, and
// last the triggers that follow bodies. Without `transforms` the walk over the objects is skipped
// and only changes already marked are taken in.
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
    // Only now, with the compounds rebuilt, does nothing name the shapes of removed colliders any
    // more.
    graveyard_.clear();
}

// Leaves the collider with no owner and no place in the world. Losing a solid changes the
// compound, so the body is marked for a rebuild; a trigger was never part of it.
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

// The nearest body wins, starting at the collider's own object: with bodies on both a parent and
// its child, a collider on the grandchild joins the child's. Detach must have run first, or the
// collider would be listed twice.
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
    // The pose is relative to the owner's object, or to the world without one, so a change of
    // owner makes the old value meaningless.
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

void PhysicsWorld::ApplySettings(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.isKinematic_ != b.kinematic) {
        b.kinematic = rb.isKinematic_;
        b.readd = true;  // another kind of pair, another island
        structureDirty_ = true;
    }
    // This flag makes Bullet call the contact-added callback for the body's contact points.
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
            // A cube of side 1 has inertia m * (1 + 1) / 12 = m / 6 about each axis, so a body
            // without solid colliders can still be turned by torques.
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube
        } else {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        if (rb.sleepThreshold_ <= 0.0f) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // Bullet's ordinary state change is ignored while deactivation is disabled, so leaving
            // that state has to be forced.
            if (body.getActivationState() == DISABLE_DEACTIVATION) {
                body.forceActivationState(ACTIVE_TAG);
            }
            // The threshold is kinetic energy per unit of mass, v * v / 2, turned back into a
            // speed: 0.005 gives 0.1. The same number limits linear and angular speed.
            const float speed = std::sqrt(2.0f * rb.sleepThreshold_);
            body.setSleepingThresholds(speed, speed);
            body.activate(true);  // a change of gravity or of held axes is felt at once
        }
    }
    if (rb.useGravity_ && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // Without this flag Bullet would hand a moving body the world's gravity again each time it
        // joins.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    btVector3 linear(1, 1, 1), angular(1, 1, 1);
    detail::StopFrozenAxes(rb.constraints_, linear, angular);
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    body.updateInertiaTensor();
    // No real step is negative, so PrepareBodies is bound to work out the damping anew from the
    // current drag.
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
    // Joining afresh (another layer, kind or shape), it meets its neighbours awake.
    if (moving) b.body->activate(true);
}

void PhysicsWorld::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Takes effect at once instead of waiting for Sync. A switch between kinematic and moving has to
// leave and rejoin, because Bullet fixes the collision group on joining.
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

// Follows an object that was moved from outside. Velocities are kept, and the bounds are refreshed
// at once so that queries before the next step find the body in its new place.
void PhysicsWorld::TeleportBody(BodyState& b) {
    detail::SetPose(*b.body, b.BodyPoseOfObject());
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
    // Written this way round, the test also turns away NaN.
    if (!(dt > 0.0f)) return;
    Sync(true);
    PrepareBodies(dt);
    SweepFastBodies(dt);
    // Zero substeps tells Bullet to advance by exactly dt in a single step, with no time carried
    // over or interpolated.
    dynamics_->stepSimulation(dt, 0, dt);
    FinishBodies();
    // Fresh bounds for the queries made before the next step.
    dynamics_->updateAabbs();
    CollectReports();
    Deliver();
}

void PhysicsWorld::PrepareBodies(float dt) {
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        const Rigidbody& rb = *b.rb;
        // Remembered so that FinishBodies can put held axes back where they started.
        b.stepOrigin = body.getWorldTransform().getOrigin();
        b.stepRotation = body.getWorldTransform().getRotation();
        b.kinematicMoved = false;
        if (b.kinematic) {
            b.stepVelocity = Vector3{0.0f};
            if (b.movePosition || b.moveRotation) {
                const btTransform next = b.MoveTarget();
                // A target 0.1 units away with a step of 0.02 s gives a velocity of 5.
                b.stepVelocity =
                    FromBt(next.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
                // The interpolation pose stays behind: Bullet sweeps the body from there, with the
                // velocity that carries and pushes what it touches.
                body.setWorldTransform(next);
                b.kinematicMoved = true;
            }
        } else {
            if (b.dampingStep != dt) {
                // Bullet scales velocity by (1 - damping)^dt, while the drag should keep 1 - drag
                // * dt of it; this solves for the damping. Drag 1 at 0.02 s keeps 0.98, so damping
                // is 1 - 0.98^50, about 0.636. Once drag * dt reaches 1 the body stops outright.
                auto damping = [dt](float drag) {
                    const float keep = std::max(0.0f, 1.0f - drag * dt);
                    return keep <= 0.0f ? 1.0f : 1.0f - std::pow(keep, 1.0f / dt);
                };
                body.setDamping(damping(std::max(0.0f, rb.drag_)),
                                damping(std::max(0.0f, rb.angularDrag_)));
                b.dampingStep = dt;
            }
            const float invMass = body.getInvMass();
            // Forces count over time and against mass, accelerations only over time, impulses only
            // against mass, velocity changes as given. A force of 10 on mass 2 for 0.02 s adds
            // 0.1.
            const Vector3 dv = b.force * (dt * invMass) + b.acceleration * dt +
                               b.impulse * invMass + b.velocityChange;
            const btVector3 dw =
                body.getInvInertiaTensorWorld() * ToBt(b.torque * dt + b.angularImpulse) +
                ToBt(b.angularAcceleration * dt + b.angularChange);
            // Bodies nobody pushed are left alone, so that sleeping ones stay asleep.
            if (dv != Vector3{0.0f} || !dw.isZero()) {
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                body.setAngularVelocity(body.getAngularVelocity() + dw);
                body.activate(true);
            }
            if (b.movePosition || b.moveRotation) {
                const btTransform next = b.MoveTarget();
                // A moving body jumps to its target without a sweep and keeps its velocity. The
                // step's start moves along, or FinishBodies would pull held axes back to the old
                // place.
                detail::SetPose(body, next);
                body.activate(true);
                b.stepOrigin = next.getOrigin();
                b.stepRotation = next.getRotation();
            }
            btVector3 v = body.getLinearVelocity();
            btVector3 w = body.getAngularVelocity();
            detail::StopFrozenAxes(rb.constraints_, v, w);
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
            // Taken before the solver changes it, so reports can tell the speed of the impact.
            b.stepVelocity = FromBt(v);
        }
        // Pushes on kinematic bodies are dropped here too, not saved for when they become movable.
        b.force = b.acceleration = b.impulse = b.velocityChange = Vector3{0.0f};
        b.torque = b.angularAcceleration = b.angularImpulse = b.angularChange = Vector3{0.0f};
        b.movePosition = b.moveRotation = false;
    }
}

// Corrects what the step did to held axes and spin, then writes the body's pose to its object.
// Kinematic bodies without a move target and sleeping bodies are skipped, so their transforms are
// not touched.
void PhysicsWorld::FinishBodies() {
    for (auto& owned : bodies_) {
        BodyState& b = *owned;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (!b.kinematicMoved) continue;
        } else {
            if (!body.isActive()) continue;  // asleep: nothing moved
            const Rigidbody& rb = *b.rb;
            const RigidbodyConstraints c = rb.constraints_;
            btTransform t = body.getWorldTransform();
            btVector3 origin = t.getOrigin();
            btVector3 v = body.getLinearVelocity();
            btVector3 w = body.getAngularVelocity();
            detail::StopFrozenAxes(c, v, w);
            bool held = false;
            for (int k = 0; k < 3; ++k) {
                if (FreezesPosition(c, k)) {
                    origin[k] = b.stepOrigin[k];
                    held = true;
                }
            }
            // Position is restored axis by axis, but rotation only when all of it is held; with
            // some axes free, only the spin about the held ones is stopped.
            if (FreezesAllRotation(c)) {
                t.setRotation(b.stepRotation);
                held = true;
            }
            if (held) {
                t.setOrigin(origin);
                detail::SetPose(body, t);
            }
            const float spin = w.length();
            // Scales the whole vector, so the axis of the spin stays the same: a spin of 14 under
            // a limit of 7 is halved.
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

}  // namespace engine
