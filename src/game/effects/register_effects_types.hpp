#pragma once

// Registers the race effects under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterEffectsTypes(engine::Registry& registry);
