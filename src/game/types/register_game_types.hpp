#pragma once
// Every type authored data may name, the engine's and the game's: what a world that loads the
// game's scenes registers. The app adds its own few on top; the tools that render the game's
// scenes (the skin icons) need no more than this.

#include "engine/core/registry.hpp"

void RegisterGameTypes(engine::Registry& registry);
