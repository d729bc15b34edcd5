#pragma once
// What the UI event system hands to pointer and drag handlers. It is an engine object so that
// authored callback lists can pass it to a bound operation taking `PointerEventData*`.

#include <string>

#include "engine/core/object.hpp"
#include "engine/math/mathf.hpp"

namespace engine::ui {

class PointerEventData : public Object {
public:
    // 0 for the mouse and the first finger.
    int pointerId = 0;
    // Current pointer position, in screen pixels from the lower-left corner, y up. For a
    // begin-drag it is where the drag was recognised, not where the finger went down.
    Vector2 position{0.0f};
    // Movement since the previous event for this pointer.
    Vector2 delta{0.0f};
    // Where the finger went down.
    Vector2 pressPosition{0.0f};
    // A drag has been recognised for this press.
    bool dragging = false;

    std::string KindName() const override { return "PointerEventData"; }
};

}  // namespace engine::ui
