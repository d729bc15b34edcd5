/*
 * Steps and paces frames until Frame returns false, then finishes.
 */
#include "app/play_loop.hpp"

namespace app {

ExitCode LoopUntilDone(std::unique_ptr<PlayRun> run) {
    while (run->Frame())
        run->Pace();
    return run->Finish();
}

}  // namespace app
