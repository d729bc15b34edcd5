#pragma once
// `--autoplay`: drives the player's car by making the drags a person would, through the same
// input path as a person's presses (in the browser, the page's touches: autopilot_finger.hpp).
// Whenever the car may be flicked it picks the furthest point of its path within reach ahead of it
// (the player's spawn point's path, else the path nearest to the car), and drags back from the
// middle of the screen far enough to carry the car there. On the main menu it taps the play button,
// as a person would, once the menu has settled (and again now and then, should a fade have
// swallowed the tap); at a level's start it taps the tutorial away once it has been read, and waits
// out the countdown; under a full-screen advert it does nothing but press the close button once
// that is there, where adverts wait for a person (a window). As a person would, it only aims where
// there is ground all the way: before a gap it waits for a moving platform to bridge it, and rides
// the platform until the far side is in reach.
//
// It plays like a person rather than a machine: it reacts a moment after the car can be flicked
// again, takes its time over the drag, and misses the aim by a little in heading and strength.
// `skill` (0 poorly .. 1 well) scales the reaction time and the aiming error between the two
// ends below; each flick draws its own reaction and error from the autopilot's own random
// source, seeded by `seed`, so a seed replays the same run and the game's own draws (the bots'
// aim and rhythm) are the same as without the autopilot.

#include <cstdint>
#include <deque>
#include <random>

#include "engine/core/object.hpp"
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
        // 0 plays poorly, 1 well.
        float skill = 0.5f;
        std::uint64_t seed = 1;
        // Seconds from the car being flickable to the finger going down, at skill 0 and at 1;
        // each reaction varies by `reactionSpread` either way.
        float slowReaction = 0.9f;
        float quickReaction = 0.3f;
        float reactionSpread = 0.3f;
        // Seconds the finger takes to pull back, at skill 0 and at 1.
        float slowDrag = 0.45f;
        float quickDrag = 0.2f;
        // Largest error of the flick's heading (degrees) and strength (fraction of it), at
        // skill 0 and at 1; most flicks miss by less (the error leans towards zero).
        float poorHeadingError = 14.0f;
        float goodHeadingError = 3.0f;
        float poorStrengthError = 0.3f;
        float goodStrengthError = 0.06f;
        // Longest extra pause before the first flick of a car that came back after a crash:
        // a person takes a breath, and does not meet the trap that got them in the same beat.
        float breather = 2.5f;
        // Seconds between two looks for ground while waiting at a gap.
        float lookAgain = 0.1f;
        // Ground looked for beyond the aimed-at point, where the car may slide on to.
        float overrun = 1.0f;
        // Gaps up to this long are hopped over rather than waited at.
        float jumpable = 3.2f;
        // Units added to the aim of a flick that hops a gap.
        float hopMargin = 1.5f;
        // Seconds from the flick to the car coming down on a moving platform it is aimed at:
        // the aim leads the platform by that and the drag's time.
        float deckLead = 0.75f;
        // Seconds waited for ground before aiming at the path regardless.
        float patience = 4.0f;
        // A hazard standing in the way (a bumper, a wall, a pillar risen, a hammer down) is
        // steered round: the aim moves this far sideways at a time, at most `detours` times
        // each way, keeping this far from the track's edge. Hazards are looked for at this
        // height over the road, across the car's width.
        float detourStep = 0.8f;
        int detours = 3;
        float edgeMargin = 0.6f;
        float hazardHeight = 0.25f;
        float carHalfWidth = 0.45f;
        // Frames the main menu is shown before its play button is tapped, and between taps.
        int menuSettleFrames = 30;
        int menuRetryFrames = 120;
        // Seconds the completed screen is looked at before next level is pressed, and between
        // presses that did not get through (an advert over it).
        float resultSettle = 1.8f;
        float resultRetry = 2.0f;
        // Seconds the tutorial is looked at before the tap that dismisses it.
        float tutorialSettle = 0.6f;
        // Seconds from an advert's close button showing to the tap on it.
        float advertClose = 0.8f;
        // Never press next level: the race is watched to its end, and from the completed screen
        // on the menus are left to the person (the autopilot only closes adverts).
        bool stayOnResult = false;

        float Scaled(float poor, float good) const;
    };

    Autopilot() = default;
    explicit Autopilot(Settings settings) : settings_(settings) {}

    void Poll(engine::Input& input, engine::World& world) override;

private:
    CarController* PlayerCar(engine::World& world) const;
    // True while a main menu is up: it taps the play button now and then.
    bool PlayFromMenu(engine::World& world);
    // True while a completed screen is up: it presses next level now and then.
    bool ContinueFromResult(engine::World& world);
    // True while the tutorial is up: it taps it away once it has been read.
    bool DismissTutorial(engine::World& world);
    // True while a full-screen advert is up: it taps the close button once it is there, where
    // adverts wait for a person to close them.
    bool CloseAdvert(engine::World& world, float realDelta);
    void Tap(engine::Vector2 at);
    // False when it waits for ground to aim at.
    bool PlanDrag(CarController& car, engine::World& world);

    Settings settings_;
    // Uniform in [lo, hi] from the autopilot's own generator.
    float Range(float lo, float hi);
    // An error of at most `limit` either way, small ones more likely than large (the mean of
    // two uniform draws), as a hand's misses are.
    float HumanError(float limit);

    std::mt19937_64 random_{settings_.seed};
    std::deque<engine::InputEvent> planned_;  // one event a frame
    // Time the car has been flickable, and how long this reaction takes; below 0: not drawn.
    float readyFor_ = 0.0f;
    float reaction_ = -1.0f;
    float waited_ = 0.0f;             // ready, but no ground to aim at
    float swerve_ = 0.0f;             // the side it slides off a hazard to: -1, +1, 0 for none
    engine::Ref<CarController> car_;  // the car driven last; another one is a fresh start
    bool firstCar_ = true;
    bool handedOver_ = false;  // stayed on a completed screen: the person plays on
    int menuFrames_ = 0;
    float resultFor_ = 0.0f;     // seconds the completed screen has been up
    float nextPress_ = 0.0f;     // when to press next level
    float tutorialFor_ = 0.0f;   // seconds the tutorial has been up
    float closeFor_ = 0.0f;      // seconds an advert's close button has been up
    double lastRealTime_ = 0.0;  // real time at the last poll
};

}  // namespace app
