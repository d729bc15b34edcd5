#include "game/race/race_types.hpp"

#include "engine/core/game_object.hpp"
#include "engine/path/track_path.hpp"
#include "game/race/check_point.hpp"
#include "game/race/finish.hpp"
#include "game/race/game_controller.hpp"
#include "game/race/levels_list.hpp"
#include "game/race/spawn.hpp"
#include "game/race/track.hpp"

void RegisterRaceTypes(engine::Registry& registry) {
    registry.Register<LevelsList>("LevelsList");
    registry.Register<Spawn>("Spawn");
    registry.Register<Track>("Track");
    registry.Register<CheckPoint>("CheckPoint");
    registry.Register<Finish>("Finish");
    registry.Register<GameController>("GameController");
}
