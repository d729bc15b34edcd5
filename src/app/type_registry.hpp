#pragma once
#include "engine/core/registry.hpp"

namespace app {

// Every type authored data may name: the engine's and the game's (RegisterGameTypes), then
// the app's own.
void RegisterAllTypes(engine::Registry& registry);

}  // namespace app
