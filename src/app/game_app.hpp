#pragma once
#include "app/command_line.hpp"
#include "app/exit_code.hpp"

namespace app {

// Runs the command the options name. On the web a game returns at once, playing on in the
// browser's frames.
ExitCode Run(const Options& options);

}  // namespace app
