// The authored car templates as the game plays them: how far a flick carries a car on flat
// track, and how soon it comes to rest.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/arrow_indicator.hpp"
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

// The aiming arrow lies on the track ahead: at the foot of a 20 degree climb it tilts nose up,
// reading 340 about x; on the flat it lies level.
TEST_P(CarTemplatesTest, TheAimingArrowTiltsWithAClimbAhead) {
    for (const float climb : {20.0f, 0.0f}) {
        SCOPED_TRACE(climb);
        engine::World world(registry_, project_,
                            engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
        world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
        const int groundLayer = world.project().LayerIndex("Ground");
        engine::GameObject* flat = world.CreateGameObject("Flat");
        flat->SetLayer(groundLayer);
        flat->transform().SetPosition({0, -0.25f, -5});
        flat->AddComponent<engine::BoxCollider>()->SetSize({10, 0.5f, 13});  // up to z 1.5
        // The ramp's top face starts at z 1.5 on the flat's height and climbs along +z.
        const float a = glm::radians(climb);
        const Vector3 along(0, std::sin(a), std::cos(a)), up(0, std::cos(a), -std::sin(a));
        engine::GameObject* ramp = world.CreateGameObject("Ramp");
        ramp->SetLayer(groundLayer);
        ramp->transform().SetPosition(Vector3(0, 0, 1.5f) + along * 10.0f - up * 0.25f);
        ramp->transform().SetRotation(engine::EulerToQuaternion({-climb, 0, 0}));
        ramp->AddComponent<engine::BoxCollider>()->SetSize({10, 0.5f, 20});

        auto prefab = world.assets().Load<engine::Prefab>(GetParam());
        engine::GameObject* object =
            world.Instantiate(*prefab, Vector3(0, 0.3f, 0), engine::kQuaternionIdentity);
        CarController* car = object->GetComponent<CarController>();
        const double dt = world.time().fixedDeltaTime;
        for (int i = 0; i < 60; ++i)  // settle on the flat
            world.Step(dt);
        car->OnInputStart();  // the arrow shows while aiming
        for (int i = 0; i < 5; ++i)
            world.Step(dt);
        std::vector<ArrowIndicator*> arrows = object->GetComponentsInChildren<ArrowIndicator>();
        ASSERT_EQ(arrows.size(), 1u);
        const Vector3 euler = arrows[0]->transform().localEulerAngles();
        const float expected = climb > 0.0f ? 360.0f - climb : 0.0f;
        EXPECT_NEAR(std::fmod(euler.x + 360.0f + 180.0f, 360.0f) - 180.0f,
                    std::fmod(expected + 180.0f, 360.0f) - 180.0f, 1.0f)
            << "x " << euler.x;
        EXPECT_NEAR(std::fmod(euler.y + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, CarTemplatesTest,
                         ::testing::Values("prefabs/car_player.json", "prefabs/car_bot.json"));

}  // namespace
