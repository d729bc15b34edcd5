#include <emscripten.h>

#include "app/autopilot_finger.hpp"

namespace {

// A touch on the page's canvas at pixel (x, y) of the drawn picture, from its lower-left corner.
// The body is JavaScript, which the formatter would break apart.
// clang-format off
EM_JS(void, springshot_touch_canvas, (int type, float x, float y), {
    var canvas = Module.canvas;
    var box = canvas.getBoundingClientRect();
    var cssX = box.left + x / canvas.width * box.width;
    var cssY = box.top + (1 - y / canvas.height) * box.height;
    var touch = new Touch({ identifier: 1, target: canvas, clientX: cssX, clientY: cssY,
                            pageX: cssX + window.scrollX, pageY: cssY + window.scrollY,
                            screenX: cssX, screenY: cssY });
    var lifted = type >= 2;
    canvas.dispatchEvent(new TouchEvent(["touchstart", "touchmove", "touchend", "touchcancel"][type], {
        touches: lifted ? [] : [touch], targetTouches: lifted ? [] : [touch],
        changedTouches: [touch], bubbles: true, cancelable: true }));
});
// clang-format on

}  // namespace

namespace app {

// The browser delivers the touch to SDL's touch handlers as it would a finger's, and the game
// reads it on a later frame with the rest of the page's input.
void PressAutopilotFinger(engine::Input&, const engine::InputEvent& press) {
    using Kind = engine::InputEvent::Kind;
    // The touch events' types, as springshot_touch_canvas numbers them.
    const int type = press.kind == Kind::PointerDown   ? 0
                     : press.kind == Kind::PointerMove ? 1
                     : press.kind == Kind::PointerUp   ? 2
                                                       : 3;
    springshot_touch_canvas(type, press.position.x, press.position.y);
}

}  // namespace app
