/*
 * Owns the SDL window and its GL context, from opening to teardown, and passes the device and
 * screen settings on to SDL. Open acquires the video subsystem, then the window, then the context;
 * each failure releases what was already gained, in reverse, and the destructor follows the same
 * reverse order. Apply remembers the last values it sent, so repeated calls reach SDL only on a
 * change.
 */
#include "engine/render/window.hpp"

#include <SDL2/SDL.h>
#include "gl_api.hpp"

#include <cstring>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/driver_allocations.hpp"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // Declared first and so destroyed last: it spans the SDL calls below, including the cleanup on
    // each early return.
    const DriverAllocations driverAllocations;
    if (options.offscreen) {
        // The hint has to come before SDL_InitSubSystem, which is where SDL picks its video
        // driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // The offscreen driver draws through EGL; Mesa picks its software rasteriser when there
        // is no GPU.
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = options.offscreen ? std::string("cannot start offscreen video: ") + SDL_GetError()
                                  : std::string("no display found (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool displayless =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // SDL can start successfully on a driver that shows nothing, so a windowed request checks the
    // driver's name as well as the result of the init.
    if (!options.offscreen && displayless) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found";
        return nullptr;
    }

    // SDL reads these attributes while creating the window and context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!options.offscreen) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w) {
        // The message is copied before the cleanup, since later SDL calls may replace
        // SDL_GetError's text.
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("cannot get an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A desktop GL context would take ES shaders only by luck; ask for ES 3 or nothing.
    if (!gl::IsEs3()) {
        error = "the GL context is not OpenGL ES 3.0 or later";
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique. From here the destructor
    // releases the window, context and subsystem.
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    window->context_ = ctx;
    window->offscreen_ = options.offscreen;
    return window;
}

Window::~Window() {
    const DriverAllocations driverAllocations;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::Present() {
    SDL_GL_SwapWindow(window_);
}

void Window::Apply(const Device& device, const Screen& screen) {
    // Any positive count becomes an interval of 1: a vSyncCount of 2 still asks for one refresh
    // per swap.
    const int vsync = device.vSyncCount() > 0 ? 1 : 0;
    // vsync_ starts at -1, which matches neither 0 nor 1, so the first call always sends the
    // setting. It is stored even when the driver refuses, so the request and its log line are not
    // repeated each frame.
    if (vsync != vsync_) {
        vsync_ = vsync;
        // Taken means that SDL accepted the interval and also reports a non-zero one when asked
        // back.
        vsyncTaken_ = SDL_GL_SetSwapInterval(vsync) == 0 && SDL_GL_GetSwapInterval() != 0;
        if (vsync && !vsyncTaken_) {
            log::Info("vertical sync is not available here: {}", SDL_GetError());
        }
    }
    const int sleep = screen.sleepTimeout() == SleepTimeout::NeverSleep ? 1 : 0;
    // As with vsync_, the initial -1 forces the first call through. That matters when sleeping is
    // allowed, because SDL2 disables the screen saver by default.
    if (sleep != sleep_) {
        sleep_ = sleep;
        if (sleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

std::string Window::Describe() const {
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        // glGetString can return null, from which a std::string must not be built.
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " | " + str(GL_RENDERER);
}

}  // namespace engine
