#pragma once
#include "engine/core/registry.hpp"

namespace app {

// Every type authored data may name: the engine's, then the game's.
void RegisterAllTypes(engine::Registry& registry);

}  // namespace app
