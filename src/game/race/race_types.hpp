#pragma once
// Registers the race's components and assets under the names scene and asset files use. Paths
// named by spawn points come from the path tool's own registration.

#include "engine/core/registry.hpp"

void RegisterRaceTypes(engine::Registry& registry);
