// The sandbox race as authored: four cars on the first frame, each destroyed car re-created at
// once at its spawn point, a bot in the skin it wore.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_world.hpp"
#include "engine/core/world.hpp"
#include "game/car/car_controller.hpp"

namespace {

// Loads the sandbox scene in the constructor, then has its one test destroy a bot and the player's
// car in turn and look one frame later for what took their place. Cars searches the world afresh
// on each call and sorts the cars by their input; a car without input is in neither list.
// Replacements are matched by spawn point, which therefore has to be noted before the car is
// destroyed.
class SandboxRaceTest : public ::testing::Test {
protected:
    SandboxRaceTest() { EXPECT_FALSE(world_->LoadScene("scenes/sandbox.json")); }
    void Frames(int n) { app_.Frames(n); }
    std::vector<CarController*> Cars(bool bots) {
        std::vector<CarController*> out;
        for (CarController* car : world_->FindObjectsOfType<CarController>())
            if (car->input.get() && car->input->BotInput() == bots) out.push_back(car);
        return out;
    }

    apptest::AppWorld app_{"sandbox"};
    engine::World* world_ = &app_.world();
};

TEST_F(SandboxRaceTest, DestroyedCarsComeBackAtTheirSpawnPointsABotInItsSkin) {
    Frames(2);
    ASSERT_EQ(Cars(false).size(), 1u);
    ASSERT_EQ(Cars(true).size(), 3u);
    for (CarController* car : Cars(true)) {
        EXPECT_NE(car->skin, nullptr) << "a new bot wears a random skin";
        EXPECT_FALSE(car->input->InputEnabled()) << "held until the countdown has run out";
    }

    CarController* bot = Cars(true)[1];
    // Copied out while the bot is alive: after Destroy and the next frame, the pointer must not be
    // read again.
    const engine::Ref<Spawn> spawn = bot->SpawnPoint;
    const auto skin = bot->skin;
    bot->Destroy();
    Frames(1);
    std::vector<CarController*> bots = Cars(true);
    ASSERT_EQ(bots.size(), 3u);
    CarController* replacement = nullptr;
    // The order of the list does not tell which car is new, so the replacement is the bot holding
    // the noted spawn point.
    for (CarController* car : bots)
        if (car->SpawnPoint.get() == spawn.get()) replacement = car;
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->skin, skin);
    EXPECT_LT(glm::distance(replacement->transform().position(), spawn->transform().position()),
              0.5f);

    CarController* player = Cars(false)[0];
    const engine::Ref<Spawn> playerSpawn = player->SpawnPoint;
    player->Destroy();
    Frames(1);
    ASSERT_EQ(Cars(false).size(), 1u);
    EXPECT_NE(Cars(false)[0], player);
    EXPECT_EQ(Cars(false)[0]->SpawnPoint.get(), playerSpawn.get());
}

}  // namespace
