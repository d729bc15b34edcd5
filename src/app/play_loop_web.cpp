#include <emscripten.h>

#include <memory>

#include "app/play_loop.hpp"

namespace app {

namespace {

// The run in the browser's frames, with what the page hears of them: the first frame, and the
// end with the milliseconds a frame took in the game's code on average (the browser draws after).
struct WebLoop {
    std::unique_ptr<PlayRun> run;
    long frames = 0;
    double frameMs = 0.0;
};

// Called by the browser once per animation frame: the same frame step as the desktop loop,
// which the browser paces instead of a limiter.
void StepFrame(void* arg) {
    auto* loop = static_cast<WebLoop*>(arg);
    const double start = emscripten_get_now();
    const bool more = loop->run->Frame();
    loop->frameMs += emscripten_get_now() - start;
    // The bodies are JavaScript, which the formatter would break apart.
    // clang-format off
    if (++loop->frames == 1) EM_ASM({ Module.springshotFirstFrame && Module.springshotFirstFrame(); });
    if (more) return;
    emscripten_cancel_main_loop();
    // The loop owned by the browser's frames ends with them.
    std::unique_ptr<WebLoop> owned(loop);
    const ExitCode code = owned->run->Finish();
    owned->run.reset();
    EM_ASM({ Module.springshotEnded && Module.springshotEnded($0, $1); }, ToInt(code),
           owned->frameMs / static_cast<double>(owned->frames));
    // clang-format on
}

}  // namespace

ExitCode LoopUntilDone(std::unique_ptr<PlayRun> run) {
    // The browser's frames own the run from here on; StepFrame takes it back when it ends.
    auto loop = std::make_unique<WebLoop>();
    loop->run = std::move(run);
    emscripten_set_main_loop_arg(&StepFrame, loop.release(), 0, 0);
    return ExitCode::Ok;
}

}  // namespace app
