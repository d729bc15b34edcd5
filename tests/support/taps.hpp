#pragma once
// A finger on the screen as the game reads it: a press in one frame and the release in the
// next, through the same input queue a person's touches take.
//
//   testsupport::Tap(*input_, button.center(), [this] { Frames(1); });

#include "engine/input/input.hpp"

namespace testsupport {

// `at` in screen pixels; `frame` runs one frame of the test's world.
template <class Frame>
void Tap(engine::Input& input, engine::Vector2 at, Frame frame) {
    using K = engine::InputEvent::Kind;
    input.Enqueue(engine::InputEvent::Pointer(K::PointerDown, 0, at));
    frame();
    input.Enqueue(engine::InputEvent::Pointer(K::PointerUp, 0, at));
    frame();
}

// A key pressed in one frame and let go in the next.
template <class Frame>
void PressKey(engine::Input& input, engine::KeyCode key, Frame frame) {
    using K = engine::InputEvent::Kind;
    input.Enqueue(engine::InputEvent::Key(K::KeyDown, key));
    frame();
    input.Enqueue(engine::InputEvent::Key(K::KeyUp, key));
    frame();
}

}  // namespace testsupport
