#pragma once
// OpenGL ES 3 on the desktop: through libepoxy, which finds the driver's functions.
#include <epoxy/gl.h>

namespace engine::gl {

// Whether the current context takes the renderer's ES 3 shaders.
inline bool IsEs3() {
    return !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
}

}  // namespace engine::gl
