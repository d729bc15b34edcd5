#pragma once
// Registers the race's components and assets under the names scene and asset files use.

#include "engine/core/registry.hpp"

void RegisterRaceTypes(engine::Registry& registry);
