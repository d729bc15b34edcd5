#pragma once
// `--levels N`: watches an autopiloted run level by level and writes one JSON line per level
// won:
//
//   {"level": 3, "loop": 1, "place": 2, "time": 41.2, "destroyed": 1, "flicks": 23}
//
// `level` and `loop` are the level's place in the list and the pass through it, `time` the real
// seconds from its start to the win, `destroyed` and `flicks` the player's. After N wins the run
// is done (exit 0). A level not won within the time limit (seconds of game time), or still
// racing when the frames run out, writes its line with "won": false and ends the run (exit 1).

#include <cstdio>
#include <optional>

#include "app/exit_code.hpp"

#include "engine/core/object.hpp"

namespace engine {
class World;
}
class CarController;
class GameController;

namespace app {

class LevelsRun {
public:
    LevelsRun(int levels, float levelTimeLimit, std::FILE* out);
    ~LevelsRun();
    LevelsRun(const LevelsRun&) = delete;
    LevelsRun& operator=(const LevelsRun&) = delete;

    // After each frame.
    void Observe(engine::World& world);
    // The frames ran out.
    void Stop();

    bool done() const { return exitCode_.has_value(); }
    ExitCode exitCode() const { return exitCode_.value_or(ExitCode::Ok); }
    int won() const { return won_; }

private:
    void OnCarDestroyed(CarController& car);
    void Write(bool won, double seconds);

    const int levels_;
    const float limit_;
    std::FILE* const out_;
    int won_ = 0;
    std::optional<ExitCode> exitCode_;

    // The level under way.
    engine::Ref<GameController> controller_;
    double startGameTime_ = 0.0;
    double startRealTime_ = 0.0;
    double lastGameTime_ = 0.0, lastRealTime_ = 0.0;
    bool reported_ = false;
    int destroyed_ = 0;
    int flicks_ = 0;
    engine::Ref<CarController> car_;
    float lastFlickTime_ = 0.0f;
};

}  // namespace app
