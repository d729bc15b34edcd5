#pragma once
// What a device reports: a pointer going down, moving, coming up or being cancelled, a key, or a
// request to quit. Every source (the window, a script) speaks in these events, and Input turns
// them into the per-frame state the game reads.

#include "engine/input/key_code.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Quit };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;       // 0 for the mouse, 1 and up for fingers
    Vector2 position{0.0f};  // screen pixels from the lower-left corner
    KeyCode key = KeyCode::None;

    static InputEvent Pointer(Kind kind, int id, Vector2 position) {
        return InputEvent{kind, id, position, KeyCode::None};
    }
    static InputEvent Key(Kind kind, KeyCode key) { return InputEvent{kind, 0, {}, key}; }
};

}  // namespace engine
