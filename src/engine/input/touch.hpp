#pragma once
// One finger on the screen (the mouse's left button is finger 0). Positions are in screen pixels
// from the lower-left corner, y up.

#include "engine/math/mathf.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    // Movement since the previous frame.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
