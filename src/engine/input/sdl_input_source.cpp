/*
 * Drains SDL's event queue once per poll and translates what the game uses into InputEvents queued
 * on Input; a new window size goes to Screen directly. Positions are converted to drawable pixels
 * with y up before they are queued. Between polls, fingers_ remembers which small number each SDL
 * finger holds: a finger going down takes one, its motions look it up, and its lift gives it back.
 */
#include "engine/input/sdl_input_source.hpp"

#include <SDL2/SDL.h>

#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"

namespace engine {

// The window is only borrowed and is used while handling events, so it must outlive this source.
// It may be null, in which case positions are scaled by Screen's size.
SdlInputSource::SdlInputSource(SDL_Window* window) : window_(window) {
    // Fingers arrive as fingers only; the mouse is the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With either conversion on, one press could arrive twice, as pointer 0 and as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// Takes SDL keycodes, which follow the keyboard layout, not scancodes. A new key needs a case
// here, since Handle drops whatever maps to None.
KeyCode SdlInputSource::KeyOf(int sdlKeycode) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_r:
            return KeyCode::R;
        case SDLK_F12:
            return KeyCode::F12;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

// Returns the finger's number, counted from 1, or -1 if it is unknown and `assign` is false. The
// lowest free slot is reused: with fingers 1 and 2 down, lifting the first and touching again
// gives the new finger 1 while the other stays 2. Slots are cleared rather than erased, because
// erasing would renumber the fingers still held.
int SdlInputSource::FingerSlot(long long fingerId, bool assign) {
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == fingerId) return static_cast<int>(i) + 1;
    }
    if (!assign) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == 0) {
            fingers_[i] = fingerId;
            return static_cast<int>(i) + 1;
        }
    }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size());
}

// Runs until the queue is empty, so everything that came in since the last poll lands in the same
// frame. Events Handle ignores are consumed too.
void SdlInputSource::Poll(Input& input, World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, input, world);
}

void SdlInputSource::Handle(const SDL_Event& e, Input& input, World& world) {
    Screen& screen = Screen::Of(world);
    int pw = screen.width(), ph = screen.height();
    // Without a window both sizes are Screen's, which makes the scale 1.
    int ww = pw, wh = ph;
    if (window_) {
        SDL_GL_GetDrawableSize(window_, &pw, &ph);
        SDL_GetWindowSize(window_, &ww, &wh);
        // A window reporting no size would cause a division by zero below, so the scale falls back
        // to 1.
        if (ww <= 0 || wh <= 0) ww = pw, wh = ph;
    }
    // Window points, y down -> drawable pixels, y up.
    auto fromWindow = [&](float x, float y) {
        // For a window of 400x300 points with an 800x600 drawable, both scales are 2 and a click
        // at (100, 50) becomes (200, 500).
        const float sx = static_cast<float>(pw) / static_cast<float>(ww);
        const float sy = static_cast<float>(ph) / static_cast<float>(wh);
        return Vector2(x * sx, static_cast<float>(ph) - y * sy);
    };
    // SDL gives finger positions as fractions of the window, so only the pixel size matters:
    // (0.25, 0.25) on 800x600 becomes (200, 450).
    auto fromFinger = [&](float x, float y) {
        return Vector2(x * static_cast<float>(pw), static_cast<float>(ph) * (1.0f - y));
    };
    using Kind = InputEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
            input.Enqueue(InputEvent{Kind::Quit, 0, {}, KeyCode::None});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_) {
                // The size is asked for again because the event itself carries window points,
                // while Screen is kept in pixels.
                SDL_GL_GetDrawableSize(window_, &pw, &ph);
                screen.SetSize(pw, ph);
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                input.PostApplicationPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                input.PostApplicationPause(false);
            }
            break;
        // A phone's app going to the background and coming back.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            input.PostApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.PostApplicationPause(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are dropped here as well, and so are
            // buttons other than the left.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            input.Enqueue(InputEvent::Pointer(
                e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, 0,
                fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
            break;
        // Motion is passed on whether or not a button is held, so pointer 0 can move without being
        // down.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.Enqueue(InputEvent::Pointer(
                Kind::PointerMove, 0,
                fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            break;
        case SDL_FINGERDOWN: {
            const int id = FingerSlot(static_cast<long long>(e.tfinger.fingerId), true);
            input.Enqueue(
                InputEvent::Pointer(Kind::PointerDown, id, fromFinger(e.tfinger.x, e.tfinger.y)));
            break;
        }
        case SDL_FINGERMOTION: {
            // Motion never assigns a number: a finger whose down was not seen gets -1 and is
            // dropped.
            const int id = FingerSlot(static_cast<long long>(e.tfinger.fingerId), false);
            if (id > 0) {
                input.Enqueue(InputEvent::Pointer(Kind::PointerMove, id,
                                                  fromFinger(e.tfinger.x, e.tfinger.y)));
            }
            break;
        }
        case SDL_FINGERUP: {
            const int id = FingerSlot(static_cast<long long>(e.tfinger.fingerId), false);
            if (id > 0) {
                input.Enqueue(
                    InputEvent::Pointer(Kind::PointerUp, id, fromFinger(e.tfinger.x, e.tfinger.y)));
                // Frees the number only after the up event has been queued with it; the next
                // finger down may take it, even within the same poll.
                fingers_[static_cast<size_t>(id - 1)] = 0;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyOf(e.key.keysym.sym);
            if (key == KeyCode::None) break;
            // SDL repeats the key-down while a key is held; only the first press goes through.
            if (e.type == SDL_KEYDOWN && e.key.repeat) break;
            input.Enqueue(
                InputEvent::Key(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key));
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
