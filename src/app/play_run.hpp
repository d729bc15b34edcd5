#pragma once
// One run of the game, in the named steps it goes through: the arguments, the storage folder,
// the devices, the recording or replay, then one frame at a time, then the end. The loop that
// calls Frame() is the platform's: a blocking one on the desktop, the browser's frames on the
// web; both call the same frame step.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "app/exit_code.hpp"

namespace app {

class PlayRun {
public:
    PlayRun(const Options& options, std::filesystem::path assetsDir);
    ~PlayRun();
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // Every step up to and with the first scene. Anything but Ok: the run is over (logged).
    ExitCode Start();
    // One frame: steps the world, draws and presents it. False once the run is over.
    bool Frame();
    // Waits for the next frame's time where the display does not; the desktop loop's alone.
    void Pace();
    // The end: the recording written, the replay checked, the screenshot and trace settled.
    ExitCode Finish();

private:
    struct State;

    ExitCode ReadArguments();
    ExitCode OpenStorage();
    ExitCode OpenDevices();
    ExitCode StartRecordingOrReplay();

    Options o_;
    std::filesystem::path assetsDir_;
    std::unique_ptr<State> s_;
};

}  // namespace app
