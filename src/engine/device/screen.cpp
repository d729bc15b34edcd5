/*
 * Clamps each side separately, so 0 x 600 becomes 1 x 600.
 */
#include "engine/device/screen.hpp"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace engine
