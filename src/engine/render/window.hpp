#pragma once
// The game's window and its OpenGL ES 3.0 context, through SDL2. Windowed mode opens a
// resizable, high-DPI aware window on the display; offscreen mode renders through SDL's
// offscreen video driver (EGL, no display needed) into a surface of the same size. One window
// per process, as SDL's video subsystem is the process's.

#include <memory>
#include <string>

#include "engine/math/mathf.hpp"

struct SDL_Window;

namespace engine {

class Screen;
class Device;

struct WindowOptions {
    std::string title = "Springshot";
    int width = 540;  // window points; portrait by default
    int height = 960;
    bool offscreen = false;
};

class Window {
public:
    // Null, with a message for the player in `error`, when no display or no GL ES 3.0 context
    // can be had. Without a display in windowed mode the message suggests --offscreen or
    // --headless.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    bool offscreen() const { return offscreen_; }
    // The size of the GL drawable in pixels (larger than the window's points on high-DPI screens).
    glm::ivec2 drawableSize() const;
    // Shows the frame just drawn.
    void Present();
    // Vertical sync as the device settings ask, and the screen saver off while the game says the
    // screen must not sleep. Cheap when nothing changed; call once a frame.
    void Apply(const Device& device, const Screen& screen);
    // Vertical sync asked for and taken by the driver; whether it really paces the frames is
    // for the main loop to see.
    bool vsyncOn() const { return vsync_ == 1 && vsyncTaken_; }
    // The GL strings, for the log.
    std::string Describe() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    int vsync_ = -1;
    bool vsyncTaken_ = false;
    int sleep_ = -1;
};

}  // namespace engine
