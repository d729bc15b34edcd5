#pragma once

#include "engine/core/registry.hpp"

namespace engine::ui {

// Canvas, layout, graphics, buttons, event triggers, and the "Font" and "Sprite" assets.
void RegisterUiTypes(Registry& registry);

}  // namespace engine::ui
