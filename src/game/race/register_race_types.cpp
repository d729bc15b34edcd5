/*
 * Ties each name string to a race class, with components and the RaceSettings asset going through
 * the same call; authored data that uses a name depends on its exact spelling here.
 */
#include "game/race/register_race_types.hpp"

#include "engine/core/game_object.hpp"
#include "game/race/check_point.hpp"
#include "game/race/finish.hpp"
#include "game/race/game_controller.hpp"
#include "game/race/ghost_race.hpp"
#include "game/race/race_hud.hpp"
#include "game/race/race_settings.hpp"

void RegisterRaceTypes(engine::Registry& registry) {
    registry.Register<CheckPoint>("CheckPoint");
    registry.Register<Finish>("Finish");
    registry.Register<GameController>("GameController");
    registry.Register<GhostRace>("GhostRace");
    registry.Register<RaceHud>("RaceHud");
    registry.Register<RaceSettings>("RaceSettings");
}
