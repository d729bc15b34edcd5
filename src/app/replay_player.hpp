#pragma once
// Plays a recorded run back (--replay FILE): hands the recorded outside events to the world's
// sources, gives each frame its recorded length, and after every frame checks that the run
// still goes the recorded way: the cars' digest at each recorded second, every recorded event
// taken at its frame, and at the end the same save records. The first difference is kept, with
// its frame, and the replay stops there.

#include <optional>
#include <string>

#include "app/replay_file.hpp"

namespace engine {
class World;
}

namespace app {

class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayFile file);

    const ReplayHeader& header() const { return file_.header; }
    // The frames the recorded run lasted.
    long frames() const { return file_.lastFrame; }

    // From now on the world's sources take the recorded events.
    void Start(engine::World& world);
    // The length in seconds of the frame numbered `frame`.
    double FrameDelta(long frame) const;
    // After each frame: false once the run has gone another way (see difference()).
    bool Check(engine::World& world);
    // After the last frame: false when the save records are not the recorded ones.
    bool CheckEnd(const engine::Json& saves);
    // "frame 812: ..." for the first difference; empty while there is none.
    const std::string& difference() const { return difference_; }

private:
    ReplayFile file_;
    long digestSecond_ = 0;
    std::string difference_;
};

}  // namespace app
