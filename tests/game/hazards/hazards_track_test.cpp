// The authored hazards track, played headless: the templates carry their bindings, a car flicked
// into the hammer's path is destroyed and comes back at its spawn point, the pusher shoves a body
// off the track, the wall goes back on a level restart, and the strike puffs clear themselves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/hazards/enter_detector.hpp"
#include "game/hazards/guideway_walker.hpp"
#include "game/hazards/trap.hpp"
#include "game/hazards/trap_blocker_view.hpp"
#include "game/hazards/trap_hammer_view.hpp"
#include "game/hazards/trap_wall.hpp"
#include "game/progress/progress_settings.hpp"

namespace {

using engine::Vector3;

class HazardsTrackTest : public ::testing::Test {
protected:
    HazardsTrackTest() {
        app::RegisterAllTypes(registry);
        world = std::make_unique<engine::World>(
            registry, engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
            engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        world->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        storage = std::filesystem::temp_directory_path() /
                  ("springshot_hazards_track_" + std::to_string(::getpid()));
        std::filesystem::create_directories(storage);
        ProgressSettings::Configure(*world, storage);
        GameActions::OnCarDestroyed.Register(this, &HazardsTrackTest::Destroyed);
    }
    ~HazardsTrackTest() override {
        GameActions::OnCarDestroyed.Unregister(this, &HazardsTrackTest::Destroyed);
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(storage, ec);
    }
    void Destroyed(CarController& car) {
        destroyed.push_back(car.gameObject().name());
        destroyedAt.push_back(car.transform().position());
    }

    void Load() {
        engine::log::Capture log;
        ASSERT_TRUE(world->LoadScene("scenes/hazards.json").ok());
        Frames(1);
        EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0 / 60.0);
    }
    // The player's car now alive.
    CarController* Player() const {
        for (CarController* car : world->FindObjectsOfType<CarController>()) {
            if (car->input && !car->input->BotInput() && !car->isDestroyed) return car;
        }
        return nullptr;
    }

    engine::Registry registry;
    std::filesystem::path storage;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> destroyed;
    std::vector<Vector3> destroyedAt;
};

TEST_F(HazardsTrackTest, OneOfEachHazardWithItsBindings) {
    Load();
    EXPECT_EQ(world->FindObjectsOfType<Trap_HammerView>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<Trap_BlockerView>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<Trap_Wall>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<GuidewayWalker>().size(), 1u);
    // The hammer's head and the pusher's volume report cars to their actions.
    std::vector<std::string> actions;
    for (const EnterDetector* d : world->FindObjectsOfType<EnterDetector>()) {
        EXPECT_EQ(d->targetLayer.value, 1u << world->project().LayerIndex("Car"));
        for (const engine::EventBinding& b : d->OnTargetEnter.bindings())
            actions.push_back(b.op ? b.op->name : "?");
    }
    EXPECT_THAT(actions, ::testing::UnorderedElementsAre("OnTargetEnter", "Push"));
    const std::vector<Trap*> traps = world->FindObjectsOfType<Trap>();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0]->OnCarDestroyed.GetPersistentEventCount(), 1u);
}

TEST_F(HazardsTrackTest, CarFlickedIntoTheHammerIsDestroyedAndComesBack) {
    Load();
    const engine::Ref<CarController> first(Player());
    ASSERT_TRUE(first);
    const Vector3 spawn = first->transform().position();
    // Short flicks straight ahead, each once the car may go again, until the hammer gets it.
    int flicks = 0;
    for (int frame = 0; frame < 60 * 12 && first; ++frame) {
        if (first->CanFlick() && first->FlickDelay() > 0.5f) {
            first->OnFlick({0, 0, 0.5f});
            ++flicks;
        }
        Frames(1);
    }
    ASSERT_FALSE(first) << "the car was never hit";
    EXPECT_GE(flicks, 1);
    ASSERT_EQ(destroyed.size(), 1u);
    // Under the hammer (it hangs above z = 10), not fallen off somewhere.
    EXPECT_NEAR(destroyedAt[0].z, 10.0f, 2.5f);
    EXPECT_NEAR(destroyedAt[0].x, 0.0f, 1.0f);
    // Two destruction effects: the car's own, and the one the trap's list spawns at the head.
    size_t effects = 0;
    for (engine::Transform* t : world->FindObjectsOfType<engine::Transform>()) {
        if (t->gameObject().name().rfind("Car Destroy Effect", 0) == 0) ++effects;
    }
    EXPECT_EQ(effects, 2u);

    // Back at once at its spawn point, as a new car, and it stays.
    CarController* again = Player();
    ASSERT_NE(again, nullptr);
    EXPECT_LT(glm::distance(again->transform().position(), spawn), 0.5f);
    Frames(120);
    EXPECT_EQ(destroyed.size(), 1u);
    EXPECT_LT(again->transform().position().z, 2.0f);
}

TEST_F(HazardsTrackTest, PusherShovesABodyOffTheTrack) {
    Load();
    Frames(30);  // past the pusher's first pause
    auto crate = [&](const std::string& name, float z, int layer) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition({-1.0f, 0.3f, z});  // in the half the pusher guards
        o->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.4f, 0.8f});
        o->AddComponent<engine::Rigidbody>();
        return engine::Ref<engine::Rigidbody>(o->GetComponent<engine::Rigidbody>());
    };
    const auto pushed = crate("Car Crate", 40.0f, world->project().LayerIndex("Car"));
    const auto ignored = crate("Plain Crate", 40.0f - 0.9f, 0);
    Frames(90);
    ASSERT_TRUE(pushed);
    // Across the track (its half width is 2.5) and then down below it.
    EXPECT_GT(pushed->position().x, 2.5f);
    Frames(90);
    EXPECT_LT(pushed->position().y, -3.0f);
    // Not on a layer the pusher watches: left where it was.
    EXPECT_NEAR(ignored->position().x, -1.0f, 0.05f);
    EXPECT_GT(ignored->position().y, 0.0f);
}

TEST_F(HazardsTrackTest, WallGoesBackWhenTheLevelRestarts) {
    Load();
    Frames(30);
    Trap_Wall* wall = world->FindObjectOfType<Trap_Wall>();
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->childsInitialPosition.size(), 12u);
    engine::Rigidbody& brick = *wall->childsInitialPosition[5].first;
    const Vector3 home = wall->childsInitialPosition[5].second.position;
    brick.SetPosition(home + Vector3(3, 0, 2));
    brick.SetVelocity({0, 0, 4});
    Frames(10);
    GameActions::OnLevelRestarted.Raise();
    EXPECT_EQ(brick.position(), home);
    EXPECT_EQ(brick.velocity(), Vector3(0.0f));
}

TEST_F(HazardsTrackTest, StrikePuffsClearThemselves) {
    Load();
    auto puffs = [&] {
        size_t n = 0;
        for (engine::Transform* t : world->FindObjectsOfType<engine::Transform>()) {
            if (t->gameObject().name().rfind("Impact Effect", 0) == 0) ++n;
        }
        return n;
    };
    Frames(128);  // the strike is 2.15 s into the cycle, which began on the first frame
    EXPECT_EQ(puffs(), 0u);
    Frames(1);
    EXPECT_EQ(puffs(), 1u);
    Frames(90);  // it goes 1.5 s after it started, on the frame after it appeared
    EXPECT_EQ(puffs(), 1u);
    Frames(2);
    EXPECT_EQ(puffs(), 0u);
}

}  // namespace
