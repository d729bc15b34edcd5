/*
 * Registers the effects component and its settings asset, each under its own class name.
 */
#include "game/effects/register_effects_types.hpp"

#include "game/effects/game_effects.hpp"
#include "game/effects/game_effects_settings.hpp"

void RegisterEffectsTypes(engine::Registry& registry) {
    registry.Register<GameEffects>("GameEffects");
    registry.Register<GameEffectsSettings>("GameEffectsSettings");
}
