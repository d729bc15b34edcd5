#pragma once
// Names of the physics components and assets in authored data.

#include "engine/core/registry.hpp"

namespace engine {

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, PhysicMaterial, Mesh.
void RegisterPhysicsTypes(Registry& registry);

}  // namespace engine
