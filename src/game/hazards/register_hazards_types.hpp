#pragma once
#include "engine/core/registry.hpp"

// The track hazard and prop types that authored data may name.
void RegisterHazardsTypes(engine::Registry& registry);
