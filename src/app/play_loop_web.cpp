#include <emscripten.h>

#include "app/play_loop.hpp"

namespace app {

namespace {

// Called by the browser once per animation frame: the same frame step as the desktop loop,
// which the browser paces instead of a limiter.
void StepFrame(void* arg) {
    auto* run = static_cast<PlayRun*>(arg);
    if (run->Frame()) return;
    emscripten_cancel_main_loop();
    // The run owned by the loop ends with it.
    std::unique_ptr<PlayRun> owned(run);
    const ExitCode code = owned->Finish();
    owned.reset();
    EM_ASM({ Module.springshotEnded&& Module.springshotEnded($0); }, ToInt(code));
}

}  // namespace

ExitCode LoopUntilDone(std::unique_ptr<PlayRun> run) {
    // The browser's frames own the run from here on; StepFrame takes it back when it ends.
    emscripten_set_main_loop_arg(&StepFrame, run.release(), 0, 0);
    return ExitCode::Ok;
}

}  // namespace app
