// The authored car templates as the game plays them: how far a flick carries a car on flat
// track, and how soon it comes to rest.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/type_registry.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_controller.hpp"

namespace {

using engine::Vector3;

struct Travel {
    float distance = 0.0f;  // along +z when it came to rest
    float restSeconds = 0.0f;
};

class CarTemplatesTest : public ::testing::TestWithParam<const char*> {
protected:
    CarTemplatesTest() {
        app::RegisterAllTypes(registry_);
        project_ = engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json");
    }

    // One flick of `strength` straight ahead on a long flat track, from rest.
    Travel Flick(float strength) {
        engine::World world(registry_, project_,
                            engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
        engine::GameObject* ground = world.CreateGameObject("Ground");
        ground->SetLayer(8);
        ground->transform().SetPosition({0, -0.25f, 20});
        ground->AddComponent<engine::BoxCollider>()->SetSize({10, 0.5f, 80});
        auto prefab = world.assets().Load<engine::Prefab>(GetParam());
        engine::GameObject* object =
            world.Instantiate(*prefab, Vector3(0.0f), engine::kQuaternionIdentity);
        CarController* car = object->GetComponent<CarController>();
        const double dt = world.time().fixedDeltaTime;
        for (int i = 0; i < 60; ++i)  // settle
            world.Step(dt);
        const float startZ = car->transform().position().z;
        car->OnInputStart();
        world.Step(dt);
        car->OnFlick({0, 0, strength});
        Travel run;
        auto* rig = car->GetComponent<engine::Rigidbody>();
        int slowFrames = 0;
        for (int i = 1; i <= 300 && slowFrames < 5; ++i) {
            world.Step(dt);
            if (glm::length(rig->velocity()) < 0.05f) {
                ++slowFrames;
            } else {
                slowFrames = 0;
                run.restSeconds = static_cast<float>(i * dt);
            }
        }
        run.distance = car->transform().position().z - startZ;
        return run;
    }

    engine::Registry registry_;
    engine::Project project_;
};

TEST_P(CarTemplatesTest, FullDragCarriesTheCarEightToTwelveUnitsAndHalfADragHalfAsFar) {
    const Travel full = Flick(1.0f);
    const Travel half = Flick(0.5f);
    EXPECT_GE(full.distance, 8.0f);
    EXPECT_LE(full.distance, 12.0f);
    EXPECT_NEAR(half.distance / full.distance, 0.5f, 0.12f);
    EXPECT_LE(full.restSeconds, 1.3f);
    EXPECT_GT(full.restSeconds, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Templates, CarTemplatesTest,
                         ::testing::Values("prefabs/car_player.json", "prefabs/car_bot.json"));

}  // namespace
