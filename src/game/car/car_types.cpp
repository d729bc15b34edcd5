/*
 * Enters PlayerMovement and ArrowIndicator in the registry, each under a string equal to its class
 * name.
 */
#include "game/car/car_types.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "game/car/arrow_indicator.hpp"
#include "game/car/player_movement.hpp"

void RegisterCarTypes(engine::Registry& registry) {
    registry.Register<PlayerMovement>("PlayerMovement");
    registry.Register<ArrowIndicator>("ArrowIndicator");
}
