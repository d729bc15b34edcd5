/*
 * Answers the shadow renderer's two questions, which body an object belongs to and where the
 * ground lies below a point, from the physics; neither callback keeps state, since the physics
 * system is looked up in the given world at each call.
 */
#include "app/blob_shadows.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace app {

engine::BlobShadowProbe PhysicsShadowProbe() {
    engine::BlobShadowProbe probe;
    probe.casterOf = [](const engine::GameObject& object) -> const engine::Component* {
        return engine::MovingBodyOf(object);
    };
    probe.groundBelow = [](engine::World& world, const engine::Vector3& from, float maxDistance,
                           int ownLayer, engine::GroundHit& out) {
        engine::PhysicsWorld* physics = world.GetSystem<engine::PhysicsWorld>();
        engine::RaycastHit hit;
        // A world without a physics system counts as having no ground, and `out` is then left
        // untouched.
        if (!physics || !physics->GroundBelow(from, maxDistance, ownLayer, hit)) return false;
        out = {hit.point, hit.normal, hit.distance};
        return true;
    };
    return probe;
}

}  // namespace app
