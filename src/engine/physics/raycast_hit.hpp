#pragma once
// The nearest hit of a ray cast (PhysicsWorld::Raycast).

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

class Collider;
class Rigidbody;

// The nearest hit of a ray.
struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    // Of the mesh hit, for a mesh collider; -1 otherwise.
    int triangleIndex = -1;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
