#pragma once
// Where the autopilot's finger meets the game. On the desktop its presses go into the input as
// the mouse's do; in the browser they are touches on the page's canvas, which reach the game the
// way a person's finger does (the browser's touch events, then SDL's fingers).

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"

namespace app {

void PressAutopilotFinger(engine::Input& input, const engine::InputEvent& press);

}  // namespace app
