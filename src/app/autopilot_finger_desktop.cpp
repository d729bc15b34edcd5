/*
 * Queues the autopilot's press directly in the game's input.
 */
#include "app/autopilot_finger.hpp"

namespace app {

void PressAutopilotFinger(engine::Input& input, const engine::InputEvent& press) {
    input.Enqueue(press);
}

}  // namespace app
