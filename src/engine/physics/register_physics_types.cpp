/*
 * Ties the physics components and the physics material to the names under which the registry knows
 * them.
 */
#include "engine/physics/register_physics_types.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physic_material.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace engine {

void RegisterPhysicsTypes(Registry& registry) {
    // Authored data uses these strings, so changing one breaks data written with the old name even
    // if the C++ type stays the same.
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<PhysicMaterial>("PhysicMaterial");
}

}  // namespace engine
