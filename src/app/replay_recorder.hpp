#pragma once
// Writes a recorded run (--record FILE): the header, then each outside event as the world notes
// it, the real length of every frame on a real clock, a digest of the cars every second of game
// time, and at the end the save records the run finished with. See replay_file.hpp.

#include <cstdio>
#include <string>

#include "app/replay_file.hpp"

namespace engine {
class World;
}

namespace app {

class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Writes the header and starts noting the world's outside events. False, logged with the
    // path, when the file cannot be written.
    bool Open(const std::string& path, const ReplayHeader& header, engine::World& world);
    // Before the world's next frame, which lasts `realDelta` seconds.
    void BeforeFrame(const engine::World& world, double realDelta);
    // After each frame: the digest, once a second of game time has passed.
    void AfterFrame(engine::World& world);
    // The end line with the final save records; closes the file. False when a line could not
    // be written.
    bool Finish(engine::World& world, const engine::Json& saves);
    bool ok() const { return !failed_; }

private:
    void Write(const engine::Json& line);

    std::FILE* out_ = nullptr;
    std::string path_;
    engine::World* world_ = nullptr;
    bool realClock_ = false;
    long digestSecond_ = 0;
    bool failed_ = false;
};

// Whether a digest belongs after this frame: the first frame of each new whole second of game
// time. `second` holds the last second digested.
bool DigestDue(const engine::World& world, long& second);

}  // namespace app
