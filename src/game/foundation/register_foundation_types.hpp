#pragma once
// Registers the level markers every layer reads (spawn points and the track's fall limit) under
// the names scene files use. Paths named by spawn points come from the path tool's own
// registration.

#include "engine/core/registry.hpp"

void RegisterFoundationTypes(engine::Registry& registry);
