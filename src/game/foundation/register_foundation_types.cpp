/*
 * Binds the foundation types to their registry names; Singleton's instance() also looks up the
 * name of Globals there, and data using a name depends on its spelling.
 */
#include "game/foundation/register_foundation_types.hpp"

#include "engine/core/game_object.hpp"
#include "engine/path/track_path.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/levels_list.hpp"
#include "game/foundation/spawn.hpp"
#include "game/foundation/track.hpp"

void RegisterFoundationTypes(engine::Registry& registry) {
    registry.Register<LevelsList>("LevelsList");
    registry.Register<Spawn>("Spawn");
    registry.Register<Track>("Track");
    registry.Register<Globals>("Globals");
}
