#pragma once
// Registers the house-advert types under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterHouseadsTypes(engine::Registry& registry);
