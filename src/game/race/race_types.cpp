#include "game/race/race_types.hpp"

#include "engine/core/game_object.hpp"
#include "engine/path/track_path.hpp"
#include "game/race/levels_list.hpp"
#include "game/race/spawn.hpp"

void RegisterRaceTypes(engine::Registry& registry) {
    registry.Register<LevelsList>("LevelsList");
    registry.Register<Spawn>("Spawn");
}
