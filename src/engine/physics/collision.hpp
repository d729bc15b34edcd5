#pragma once
// What a collision report tells: contact points, the other collider and body, the velocity of
// the impact. Handles are weak: they answer null once their object is gone.

#include <span>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/math/mathf.hpp"
// The handles below are read inline, so both classes must be complete here.
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0.0f};
    // From the other collider towards this one.
    Vector3 normal{0.0f};
    // Negative while the two overlap.
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// One pair of touching colliders, seen from one side. Its contact points are the physics world's
// own, valid for the report's call only: keep copies, not the span.
class Collision {
public:
    // The other side's collider and body (null for a static collider).
    Collider* collider() const { return collider_.get(); }
    Rigidbody* rigidbody() const { return rigidbody_.get(); }
    // The other body's object, or the other collider's object when it has no body.
    GameObject* gameObject() const;
    Transform* transform() const;

    std::span<const ContactPoint> contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint& GetContact(int index) const;
    // This body's velocity minus the other's, as they were before the step that reported it.
    const Vector3& relativeVelocity() const { return relativeVelocity_; }
    // Total impulse the step applied to this side.
    const Vector3& impulse() const { return impulse_; }

private:
    friend class PhysicsWorld;
    Ref<Collider> collider_;
    Ref<Rigidbody> rigidbody_;
    std::span<const ContactPoint> contacts_;
    Vector3 relativeVelocity_{0.0f};
    Vector3 impulse_{0.0f};
};

}  // namespace engine
