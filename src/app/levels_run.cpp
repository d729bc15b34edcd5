/*
 * Turns a look at the world after each frame into JSON lines and an exit code. Observe follows the
 * GameController it finds and resets the level's counts when that object changes, while the
 * destroyed-car event adds to them between calls. Once exitCode_ is set, Observe and Stop return
 * at once.
 */
#include "app/levels_run.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/race/game_controller.hpp"

namespace app {

LevelsRun::LevelsRun(int levels, float levelTimeLimit, std::FILE* out)
    : levels_(levels), limit_(levelTimeLimit), out_(out) {
    GameActions::OnCarDestroyed.Register(this, &LevelsRun::OnCarDestroyed);
}

LevelsRun::~LevelsRun() {
    GameActions::OnCarDestroyed.Unregister(this, &LevelsRun::OnCarDestroyed);
}

void LevelsRun::OnCarDestroyed(CarController& car) {
    const ICarInput* input = car.input.get();
    GameController* controller = controller_.get();
    // Bots' cars, cars without input and anything after the win are left out.
    if (input && !input->BotInput() && controller && !controller->gameCompleted) ++destroyed_;
}

void LevelsRun::Observe(engine::World& world) {
    if (done()) return;
    lastGameTime_ = world.time().time;
    lastRealTime_ = world.time().realtimeSinceStartup;
    GameController* controller = world.FindObjectOfType<GameController>();
    if (!controller) return;  // boot, a fade, a menu
    // A level is told by its controller object, not its index, so a new controller for the same
    // level starts from zero.
    if (controller != controller_.get()) {
        controller_ = controller;
        startGameTime_ = lastGameTime_;
        startRealTime_ = lastRealTime_;
        reported_ = false;
        destroyed_ = 0;
        flicks_ = 0;
        car_ = nullptr;
    }
    // Flicks: each one stamps the player's car with the time it was made.
    for (CarController* car : world.FindObjectsOfType<CarController>()) {
        const ICarInput* input = car->input.get();
        if (!input || input->BotInput() || car->isDestroyed) continue;
        if (car != car_.get()) {
            // A newly followed car only sets the baseline; a flick time it already carries is not
            // counted.
            car_ = car;
            lastFlickTime_ = car->flickTime;
        } else if (car->flickTime != lastFlickTime_) {
            lastFlickTime_ = car->flickTime;
            ++flicks_;
        }
        break;
    }
    if (reported_) return;
    if (controller->gameCompleted) {
        reported_ = true;
        ++won_;
        Write(true, lastRealTime_ - controller->startTime);
        if (won_ >= levels_) exitCode_ = ExitCode::Ok;
    } else if (lastGameTime_ - startGameTime_ > limit_) {
        reported_ = true;
        Write(false, lastRealTime_ - controller->startTime);
        exitCode_ = ExitCode::Failed;
    }
}

void LevelsRun::Stop() {
    if (done()) return;
    GameController* controller = controller_.get();
    // Between a win and the next controller there is no line to write, yet the run still fails.
    if (controller && !reported_) Write(false, lastRealTime_ - controller->startTime);
    exitCode_ = ExitCode::Failed;
}

void LevelsRun::Write(bool won, double seconds) {
    const GameController* controller = controller_.get();
    if (!controller) return;
    // One decimal: 41.26 becomes 412.6, then 413, then 41.3.
    const double time = std::round(seconds * 10.0) / 10.0;
    if (won) {
        std::fprintf(out_,
                     "{\"level\": %d, \"loop\": %d, \"place\": %d, \"time\": %.1f, "
                     "\"destroyed\": %d, \"flicks\": %d}\n",
                     controller->levelIndex, controller->levelLoop, controller->carsCompleted, time,
                     destroyed_, flicks_);
    } else {
        std::fprintf(out_,
                     "{\"level\": %d, \"loop\": %d, \"won\": false, \"time\": %.1f, "
                     "\"destroyed\": %d, \"flicks\": %d}\n",
                     controller->levelIndex, controller->levelLoop, time, destroyed_, flicks_);
    }
    // Flushed so that a reader on a pipe gets each line as its level ends.
    std::fflush(out_);
}

}  // namespace app
