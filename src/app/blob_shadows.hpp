#pragma once
// Blob shadows from the physics: a moving body's renderers cast one shadow onto the solid ground
// below it.

#include "engine/render/draw_list.hpp"

namespace app {

engine::BlobShadowProbe PhysicsShadowProbe();

}  // namespace app
