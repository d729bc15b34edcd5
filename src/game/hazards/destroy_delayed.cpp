/*
 * Asks the world once, on start, to remove the object after the delay.
 */
#include "game/hazards/destroy_delayed.hpp"

#include "engine/core/world.hpp"

void DestroyDelayed::Start() {
    world().Destroy(gameObject(), delay);
}
