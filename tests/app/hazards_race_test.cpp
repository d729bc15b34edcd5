// The hazards track as authored can be finished: the autopilot, dragging as a person would,
// brings the player's car across the finish within two minutes of game time, whatever the seed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/autopilot.hpp"
#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/i_car_input.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/progress_settings.hpp"
#include "support/scratch_folder.hpp"

namespace {

class HazardsRaceTest : public ::testing::TestWithParam<unsigned> {
protected:
    HazardsRaceTest() {
        app::RegisterAllTypes(registry_);
        data_ = scratch_.path();
        engine::Random::InitState(static_cast<int>(GetParam()));
        world_ = std::make_unique<engine::World>(
            registry_, engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
            engine::WorldOptions{.simulatedClock = true, .assetsRoot = SPRINGSHOT_ASSETS});
        ProgressSettings::Configure(*world_, data_);
        auto* input = world_->AddSystem(std::make_unique<engine::Input>());
        world_->AddSystem(std::make_unique<engine::ui::EventSystem>());
        input->AddSource(std::make_unique<app::Autopilot>());
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
        world_->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        world_->AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
        GameActions::OnFinishEnter.Register(this, this, [this](CarController& car) {
            const ICarInput* in = car.input.get();
            if (in && !in->BotInput() && !finishedAt_) finishedAt_ = world_->time().time;
        });
    }
    ~HazardsRaceTest() override {
        GameActions::OnFinishEnter.Unregister(this, this);
        world_.reset();
    }

    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"hazards"};
    std::filesystem::path data_;
    std::unique_ptr<engine::World> world_;
    std::optional<double> finishedAt_;
};

TEST_P(HazardsRaceTest, TheAutopilotFinishesWithinTwoMinutes) {
    ASSERT_FALSE(world_->LoadScene("scenes/hazards.json"));
    constexpr double kLimit = 120.0;
    while (!finishedAt_ && world_->time().time < kLimit)
        world_->Frame();
    ASSERT_TRUE(finishedAt_.has_value())
        << "no finish in " << kLimit << " s with seed " << GetParam();
    EXPECT_LT(*finishedAt_, kLimit);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HazardsRaceTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
