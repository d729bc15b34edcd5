/*
 * Connects a collider to its physics world: enabling adds it, disabling removes it, and changes
 * are passed on only while physics_ is set.
 */
#include "engine/physics/collider.hpp"

#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(world())) physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again does not bother the physics world.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!state_) return nullptr;
    physics_->Sync(false);
    // Checked again because Sync may change state_. A collider without a body gives null.
    if (!state_ || !state_->body) return nullptr;
    return state_->body->rb;
}

}  // namespace engine
