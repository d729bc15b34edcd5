#pragma once
// Registers the game's sound service under the name scene files use.

#include "engine/core/registry.hpp"

void RegisterAudioTypes(engine::Registry& registry);
