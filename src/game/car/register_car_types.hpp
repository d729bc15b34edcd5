#pragma once
#include "engine/core/registry.hpp"

// The car types that authored data may name.
void RegisterCarTypes(engine::Registry& registry);
