#pragma once
// Registers the analytics components under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterAnalyticsTypes(engine::Registry& registry);
