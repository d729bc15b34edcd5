#pragma once
// The game's command line. Wrong arguments give a usage message and ExitCode::BadInput.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/exit_code.hpp"

namespace app {

enum class Command { Play, AssetsCheck, SavesShow };
enum class Mode { Windowed, Offscreen, Headless };

// The seed of a headless run that names none: such runs come out the same every time.
inline constexpr std::uint64_t kDefaultSeed = 1;

struct Options {
    Command command = Command::Play;
    Mode mode = Mode::Windowed;
    std::string dataDir;    // empty: the platform's storage folder
    std::string assetsDir;  // empty: the folder the build was configured with
    std::string scene;      // empty: the project's first scene
    std::optional<long> frames;
    // With the autopilot: levels to win in a row, one JSON line each; no --frames needed.
    std::optional<int> levels;
    // Without --seed a headless run takes kDefaultSeed, a replay the recorded one, a window the
    // clock's.
    std::optional<std::uint64_t> seed;
    std::string logLevel = "warning";
    std::string screenshot;  // empty: none; else a PNG of the last rendered frame goes here
    std::string device = "desktop";
    std::string language;  // empty: the system's
    bool autoplay = false;
    // The autopilot stays on the completed screen, so that the rest of the race can be watched.
    bool autoplayStay = false;   // the autopilot drives the player's car
    float autoplaySkill = 0.5f;  // 0 plays poorly, 1 well: scales its aim error and reaction
    std::string trace;           // empty: none; "-": standard output
    // Empty: none; else the run ends on the frame this traced event happens (--frames its bound).
    std::string until;
    std::string settings;  // empty: the release settings under the assets folder
    // Empty: none; else a script of touches and keys (ScriptedInput's JSON) standing in for the
    // mouse, for tests.
    std::string input;
    std::string record;  // empty: none; else the run's outside events go to this file
    std::string replay;  // empty: none; else the run is this recording played back
    // Pixels of the window or offscreen surface (and of a headless run's screen); empty: the
    // window's default, or the device's screen when headless.
    std::optional<std::pair<int, int>> windowSize;
};

struct ParseResult {
    std::optional<Options> options;  // empty: exit with `exitCode` after printing `message`
    ExitCode exitCode = ExitCode::Ok;
    std::string message;
};

ParseResult ParseCommandLine(int argc, char** argv);

}  // namespace app
