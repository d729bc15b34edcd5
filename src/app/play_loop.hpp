#pragma once
// The platform's frame loop around a started run: the desktop's blocks until the run ends, the
// web's hands the run to the browser's frames and returns at once.

#include <memory>

#include "app/exit_code.hpp"
#include "app/play_run.hpp"

namespace app {

ExitCode LoopUntilDone(std::unique_ptr<PlayRun> run);

}  // namespace app
