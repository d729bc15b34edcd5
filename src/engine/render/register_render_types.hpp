#pragma once
// Registers the render components and assets under the names scene files use.

#include "engine/core/registry.hpp"

namespace engine {

void RegisterRenderTypes(Registry& registry);

}  // namespace engine
