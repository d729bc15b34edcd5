#pragma once
// Registers the path tool's components under the names scene files use.

#include "engine/core/registry.hpp"

namespace engine {

void RegisterPathTypes(Registry& registry);

}  // namespace engine
