// The hazards track as authored can be finished: the autopilot, dragging as a person would,
// brings the player's car across the finish within two minutes of game time, whatever the seed
// (of the race and of the autopilot's hand, as --seed sets both).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/autopilot.hpp"
#include "app_world.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"
#include "game/foundation/game_actions.hpp"

namespace {

class HazardsRaceTest : public ::testing::TestWithParam<unsigned> {
protected:
    HazardsRaceTest() {
        // Fixed as --seed fixes it: the global settings would otherwise seed from the clock, and
        // the race would be a different one every run.
        engine::Random::FixSeed(GetParam());
        app::Autopilot::Settings autopilot;
        autopilot.seed = GetParam();
        app_.input().AddSource(std::make_unique<app::Autopilot>(autopilot));
        GameActions::OnFinishEnter.Register(this, this, [this](CarController& car) {
            const ICarInput* in = car.input.get();
            if (in && !in->BotInput() && !finishedAt_) finishedAt_ = world_->time().time;
        });
    }
    ~HazardsRaceTest() override { GameActions::OnFinishEnter.Unregister(this, this); }

    apptest::AppWorld app_{"hazards"};
    engine::World* world_ = &app_.world();
    std::optional<double> finishedAt_;
};

TEST_P(HazardsRaceTest, TheAutopilotFinishesWithinTwoMinutes) {
    ASSERT_TRUE(world_->LoadScene("scenes/hazards.json").ok());
    constexpr double kLimit = 120.0;
    while (!finishedAt_ && world_->time().time < kLimit)
        world_->Frame();
    ASSERT_TRUE(finishedAt_.has_value())
        << "no finish in " << kLimit << " s with seed " << GetParam();
    EXPECT_LT(*finishedAt_, kLimit);
}

// 6, 9 and 29 were lost: the car slanted off the road at the wall that spans it, and fell short
// of the shuttle.
INSTANTIATE_TEST_SUITE_P(Seeds, HazardsRaceTest, ::testing::Values(1u, 2u, 3u, 6u, 9u, 29u));

}  // namespace
