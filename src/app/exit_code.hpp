#pragma once
// What every command of the game exits with: a script can tell a failed run from a wrong call.

namespace app {

enum class ExitCode : int {
    Ok = 0,
    Failed =
        1,  // the run went wrong: a file it could not write, a replay that differs, a lost level
    BadInput = 2,  // what it was given is wrong: arguments, a recording, settings, a scene
};

inline int ToInt(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace app
