// The autopilot's human side: a poor player reacts and drags slower than a good one, and a seed
// replays the same hand.

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "app/autopilot.hpp"
#include "app_world.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"
#include "game/race/game_controller.hpp"

namespace {

// Game time from the race start (the end of the countdown) to the player's first flick on the
// first level, with the autopilot at `skill`.
float FirstFlick(float skill, std::uint64_t seed) {
    apptest::AppWorld app("skill");
    app::Autopilot::Settings settings;
    settings.skill = skill;
    settings.seed = seed;
    app.input().AddSource(std::make_unique<app::Autopilot>(settings));
    EXPECT_FALSE(app.world().LoadScene("scenes/levels/level_01.json"));
    float at = -1.0f;
    float started = -1.0f;
    for (int frame = 0; frame < 900 && at < 0.0f; ++frame) {
        app.Frames(1);
        const GameController* race = app.world().FindObjectOfType<GameController>();
        if (started < 0.0f && race && race->raceStarted)
            started = static_cast<float>(app.world().time().timeSinceLevelLoad);
        for (CarController* car : app.world().FindObjectsOfType<CarController>()) {
            const ICarInput* in = car->input.get();
            if (in && !in->BotInput() && car->flickTime > 0.0f) at = car->flickTime;
        }
    }
    EXPECT_GE(started, 0.0f) << "the autopilot took the tutorial away";
    return at < 0.0f ? at : at - started;
}

TEST(AutopilotSkillTest, APoorPlayerFlicksLaterThanAGoodOne) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const float good = FirstFlick(1.0f, seed);
        const float poor = FirstFlick(0.0f, seed);
        ASSERT_GT(good, 0.0f) << "seed " << seed;
        ASSERT_GT(poor, 0.0f) << "seed " << seed;
        // Reaction 0.3 s and a 0.2 s drag against 0.9 s and 0.45 s, each reaction within 30 %.
        EXPECT_LT(good, 1.0f) << "seed " << seed;
        EXPECT_GT(poor, 1.0f) << "seed " << seed;
        EXPECT_GT(poor - good, 0.35f) << "seed " << seed;
    }
}

TEST(AutopilotSkillTest, ASeedReplaysTheSameHand) {
    EXPECT_EQ(FirstFlick(0.5f, 7), FirstFlick(0.5f, 7));
}

TEST(AutopilotSkillTest, SkillScalesBetweenThePoorAndTheGoodEndAndStaysWithinThem) {
    struct Case {
        float skill, expected;
    };
    for (const Case& c : {Case{0.0f, 0.9f}, Case{1.0f, 0.3f}, Case{0.5f, 0.6f}, Case{-1.0f, 0.9f},
                          Case{2.0f, 0.3f}}) {
        app::Autopilot::Settings s;
        s.skill = c.skill;
        EXPECT_NEAR(s.Scaled(s.slowReaction, s.quickReaction), c.expected, 1e-5f) << c.skill;
    }
}

}  // namespace
