#pragma once
// What a device reports: a pointer going down, moving, coming up or being cancelled, a key, a
// request to quit, or the application leaving the screen and coming back (pause, resume). Every
// source (the window, a script) speaks in these events, and Input turns them into the per-frame
// state the game reads.

#include <optional>
#include <string>

#include "engine/core/json.hpp"
#include "engine/input/key_code.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,
        KeyUp,
        Quit,
        Pause,
        Resume
    };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;       // 0 for the mouse, 1 and up for fingers
    Vector2 position{0.0f};  // screen pixels from the lower-left corner
    KeyCode key = KeyCode::None;

    static InputEvent Pointer(Kind kind, int id, Vector2 position) {
        return InputEvent{kind, id, position, KeyCode::None};
    }
    static InputEvent Key(Kind kind, KeyCode key) { return InputEvent{kind, 0, {}, key}; }
    static InputEvent ApplicationPause(bool paused) {
        return InputEvent{paused ? Kind::Pause : Kind::Resume, 0, {}, KeyCode::None};
    }
    bool isPointer() const {
        return kind == Kind::PointerDown || kind == Kind::PointerMove || kind == Kind::PointerUp ||
               kind == Kind::PointerCancel;
    }
    bool isKey() const { return kind == Kind::KeyDown || kind == Kind::KeyUp; }
};

// The kind of outside event an input event is written down as in a recorded run.
inline constexpr const char* kInputEventKind = "input";

// {"kind": "down", "pointer": 0, "at": [270.5, 600]}, {"kind": "keyDown", "key": "Escape"},
// {"kind": "quit"}, {"kind": "pause"}: kinds down, move, up, cancel, keyDown, keyUp, quit,
// pause, resume.
Json InputEventToJson(const InputEvent& event);
// Empty, with the reason in `error` when given, for anything not of that form: an unknown kind
// or key, a pointer outside 0..63, a position that is not two finite numbers.
std::optional<InputEvent> InputEventFromJson(const Json& json, std::string* error = nullptr);

}  // namespace engine
