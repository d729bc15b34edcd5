/*
 * Registers the ground collider generator under its class name.
 */
#include "game/hazards/hazards_types.hpp"

#include "game/hazards/ground_collider_generator.hpp"

void RegisterHazardsTypes(engine::Registry& registry) {
    registry.Register<GroundColliderGenerator>("GroundColliderGenerator");
}
