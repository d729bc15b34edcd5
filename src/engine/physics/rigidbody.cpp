/*
 * Gives game code one interface to a body whether or not it is being simulated. While state_ is
 * set, velocities and poses come from the Bullet body; without it they come from the component's
 * fields and the transform. Setters store the value first and then tell the physics world. Forces
 * and move targets are only gathered in the state here, for the physics step to use.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

using detail::FromBt;
using detail::ToBt;

void Rigidbody::OnEnable() {
    // A world without physics yields null here; the body then stays detached and works from its
    // own fields.
    if (PhysicsWorld* physics = PhysicsWorld::Of(world())) physics->AddBody(*this);
}

void Rigidbody::OnDisable() {
    // physics_ is null if the body was never added or the physics world was destroyed first.
    if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody::SettingsChanged() {
    // While detached the new value simply stays in its field.
    if (state_) physics_->BodySettingsChanged(*state_);
}

void Rigidbody::SetMass(float mass) {
    mass_ = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    SettingsChanged();
    if (!state_) return;
    // Held axes stop at once, not only from the next step.
    btRigidBody& body = *state_->body;
    btVector3 v = body.getLinearVelocity();
    btVector3 w = body.getAngularVelocity();
    // Works on copies of both velocities, which must be written back for the stop to take effect.
    detail::StopFrozenAxes(constraints, v, w);
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
}

Vector3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (state_) {
        // The computed centre depends on the colliders, so pending changes are taken in first;
        // `false` leaves out transforms moved from outside.
        physics_->Sync(false);
        return state_->com;
    }
    return Vector3{0.0f};
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (state_) physics_->CenterOfMassChanged(*state_);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (state_) physics_->CenterOfMassChanged(*state_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (state_) {
        physics_->Sync(false);
        // The Bullet body's origin lies at the centre of mass, not at the object's pivot.
        return FromBt(state_->body->getWorldTransform().getOrigin());
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass_;
}

void Rigidbody::SetSleepThreshold(float threshold) {
    sleepThreshold_ = threshold;
    SettingsChanged();
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = radiansPerSecond;
}

Vector3 Rigidbody::velocity() const {
    return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!state_) {
        velocity_ = velocity;
        return;
    }
    // A kinematic body ignores the call while simulated; when detached, the value is stored either
    // way.
    if (isKinematic_) return;
    state_->body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so it has to be woken for the new velocity to show.
    state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    if (!state_) {
        angularVelocity_ = velocity;
        return;
    }
    if (isKinematic_) return;
    state_->body->setAngularVelocity(ToBt(velocity));
    state_->body->activate(true);
}

// Linear velocity plus spin cross offset from the centre of mass: a spin of (0, 0, 2) at offset
// (1, 0, 0) adds (0, 2, 0). The Bullet call expects that same offset in world axes.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!state_) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& body = *state_->body;
    return FromBt(
        body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getWorldTransform().getOrigin()));
}

Vector3 Rigidbody::position() const {
    if (!state_) return transform().position();
    // The body's origin is the centre of mass, so the object's position has to be derived from it;
    // the rotation is the same for both and is read directly.
    return FromBt(state_->ObjectPose().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!state_) return transform().rotation();
    return FromBt(state_->body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const Vector3& position) {
    transform().SetPosition(position);
    // TeleportBody is given no pose, so the transform must be set before the call.
    if (state_) physics_->TeleportBody(*state_);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform().SetRotation(rotation);
    if (state_) physics_->TeleportBody(*state_);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!state_) {
        transform().SetPosition(position);
        return;
    }
    // Stores a target and leaves the transform alone; a second call before the target is used
    // replaces the first.
    state_->movePosition = true;
    state_->targetPosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!state_) {
        transform().SetRotation(rotation);
        return;
    }
    state_->moveRotation = true;
    state_->targetRotation = rotation;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    // Each mode has its own sum, because mass and step length enter differently. For 2 kg and a
    // 0.02 s step, 10 as Force adds 0.1 to the velocity, as Impulse 5. Repeated calls add up.
    switch (mode) {
        case ForceMode::Force:
            state_->force += force;
            break;
        case ForceMode::Acceleration:
            state_->acceleration += force;
            break;
        case ForceMode::Impulse:
            state_->impulse += force;
            break;
        case ForceMode::VelocityChange:
            state_->velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!state_ || isKinematic_) return;
    // Kept apart from the linear sums, with the same four modes.
    switch (mode) {
        case ForceMode::Force:
            state_->torque += torque;
            break;
        case ForceMode::Acceleration:
            state_->angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            state_->angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            state_->angularChange += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    // Tested here as well, so that an ignored call does not trigger the sync inside
    // worldCenterOfMass.
    if (!state_ || isKinematic_) return;
    AddForce(force, mode);
    // The lever arm turns the push into spin: a force (5, 0, 0) applied at offset (0, 1, 0) gives
    // the torque (0, 0, -5).
    AddTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

bool Rigidbody::IsSleeping() const {
    // A detached body counts as awake, and so does one that Bullet merely considers ready to
    // sleep.
    return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!state_ || isKinematic_) return;
    btRigidBody& body = *state_->body;
    // Bullet refuses to leave this state through setActivationState, so going on would stop the
    // body without putting it to sleep.
    if (body.getActivationState() == DISABLE_DEACTIVATION) return;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // `true` forces activation even for kinematic bodies, which Bullet would otherwise skip.
    if (state_) state_->body->activate(true);
}

const Rigidbody* MovingBodyOf(const GameObject& object) {
    const Rigidbody* body = object.GetComponentInParent<Rigidbody>();
    // Only the body the lookup returns is tested; if it is kinematic the result is null, with no
    // search for another further up.
    return body && !body->isKinematic() ? body : nullptr;
}

}  // namespace engine
