/*
 * Places an unrotated template instance at the first contact point of a collision whose layer and
 * relative speed qualify.
 */
#include "game/hazards/collision_templates_spawner.hpp"

#include "engine/core/world.hpp"
#include "game/foundation/engine_extensions.hpp"

void CollisionTemplatesSpawner::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject();
    if (!other || !EngineExtensions::Contains(layerMask, other->layer())) return;
    if (glm::length(collision.relativeVelocity()) < velocityTrigger) return;
    // The contact count is checked first because GetContact(0) needs at least one contact.
    if (!template_ || collision.contactCount() == 0) return;
    world().Instantiate(*template_, collision.GetContact(0).point, engine::kQuaternionIdentity);
}
