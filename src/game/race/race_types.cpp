/*
 * Pairs each class with the string that stands for it in data, so changing a string breaks the
 * files that still use it.
 */
#include "game/race/race_types.hpp"

#include "engine/core/game_object.hpp"
#include "game/race/check_point.hpp"
#include "game/race/finish.hpp"
#include "game/race/levels_list.hpp"
#include "game/race/sandbox_respawner.hpp"

void RegisterRaceTypes(engine::Registry& registry) {
    registry.Register<LevelsList>("LevelsList");
    registry.Register<CheckPoint>("CheckPoint");
    registry.Register<Finish>("Finish");
    registry.Register<SandboxRespawner>("SandboxRespawner");
}
