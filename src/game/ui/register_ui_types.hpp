#pragma once
// Registers the screen utilities under the names scene files use.

#include "engine/core/registry.hpp"

void RegisterUiTypes(engine::Registry& registry);
