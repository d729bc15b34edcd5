#pragma once
// `--autoplay`: drives the player's car by making the drags a person would, through the same
// input path as the mouse. Whenever the car may be flicked it picks the furthest point of its
// path within reach ahead of it (the player's spawn point's path, else the path nearest to the
// car), and drags back from the middle of the screen far enough to carry the car there. On the
// main menu it taps the play button, as a person would, once the menu has settled (and again
// now and then, should a fade have swallowed the tap). As a
// person would, it only aims where there is ground all the way: before a gap it waits for a
// moving platform to bridge it, and rides the platform until the far side is in reach.

#include <deque>

#include "engine/input/input_event.hpp"
#include "engine/input/input_source.hpp"

class CarController;

namespace app {

class Autopilot final : public engine::InputSource {
public:
    struct Settings {
        // Farthest point aimed at, in units.
        float reach = 9.0f;
        // Distance a full drag carries the car on flat track.
        float fullDragDistance = 10.0f;
        // Frames the car must stay flickable before a drag starts, so it has settled.
        int settleFrames = 3;
        // Frames over which the finger moves back.
        int dragFrames = 8;
        // Ground looked for beyond the aimed-at point, where the car may slide on to.
        float overrun = 1.0f;
        // Frames waited for ground before aiming at the path regardless.
        int patienceFrames = 600;
        // Frames the main menu is shown before its play button is tapped, and between taps.
        int menuSettleFrames = 30;
        int menuRetryFrames = 120;
    };

    Autopilot() = default;
    explicit Autopilot(Settings settings) : settings_(settings) {}

    void Poll(engine::Input& input, engine::World& world) override;

private:
    CarController* PlayerCar(engine::World& world) const;
    // True while a main menu is up: it taps the play button now and then.
    bool PlayFromMenu(engine::World& world);
    void Tap(engine::Vector2 at);
    // False when it waits for ground to aim at.
    bool PlanDrag(CarController& car, engine::World& world);

    Settings settings_;
    std::deque<engine::InputEvent> planned_;  // one event a frame
    int readyFrames_ = 0;
    int menuFrames_ = 0;
    int waitedFrames_ = 0;  // ready, but no ground to aim at
};

}  // namespace app
