#pragma once
#include "app/command_line.hpp"

namespace app {

// Runs the command the options name and returns the process exit code.
int Run(const Options& options);

}  // namespace app
