/*
 * Hands the registry to RegisterGameTypes, then adds AutoplaySettings under the name authored data
 * uses.
 */
#include "app/type_registry.hpp"

#include "app/autoplay_settings.hpp"
#include "game/types/register_game_types.hpp"

namespace app {

void RegisterAllTypes(engine::Registry& registry) {
    RegisterGameTypes(registry);
    registry.Register<AutoplaySettings>("AutoplaySettings");
}

}  // namespace app
