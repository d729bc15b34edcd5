#pragma once
// OpenGL ES 3 on the web: WebGL 2, whose functions the compiler's GLES 3 headers declare.
#include <GLES3/gl3.h>

namespace engine::gl {

// The page asks for WebGL 2 and nothing else.
inline bool IsEs3() {
    return true;
}

}  // namespace engine::gl
