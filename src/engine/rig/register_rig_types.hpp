#pragma once
// Registers the camera rig's components under the names scene files use.

#include "engine/core/registry.hpp"

namespace engine {

void RegisterRigTypes(Registry& registry);

}  // namespace engine
