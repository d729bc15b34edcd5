// A car flicked into a bumper on the road bounces off it and stays on the road. The road is a
// piece of track as the levels collide it (the piece's triangle mesh: a top and two sides, no
// underside) and the bumper the shipped template standing on it; the car is the shipped one,
// flicked at full strength from rest behind the bumper, as a player waiting there would.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "app/type_registry.hpp"
#include "engine/core/mesh.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_controller.hpp"

namespace {

using engine::Vector3;

constexpr float kBumperAt = 6.0f;  // the bumper's middle along the road
constexpr float kRoadWidth = 6.0f;

struct Approach {
    const char* name;
    const char* car;
    float lateral;  // the car's offset from the bumper's middle, across the road
    float gap;      // from the car's nose to the bumper's face
    float heading;  // of the flick, degrees to the right of straight at the bumper
    float strength;
};

// A straight 40 long, its top at y 0, as the level builder places one, and the shipped bumper
// standing on it.
void LayRoadWithBumper(engine::World& world) {
    engine::GameObject* road = world.CreateGameObject("Road");
    road->SetLayer(world.project().LayerIndex("Ground"));
    road->transform().SetPosition({0, -0.25f, 10});
    road->transform().SetLocalScale({kRoadWidth, 0.5f, 40});
    road->AddComponent<engine::MeshCollider>()->SetSharedMesh(
        world.assets().Load<engine::Mesh>("meshes/track_box.json"));
    auto bumper = world.assets().Load<engine::Prefab>("prefabs/hazards/impact_bumper.json");
    ASSERT_NE(world.Instantiate(*bumper, Vector3(0, 0.5f, kBumperAt), engine::kQuaternionIdentity),
              nullptr);
}

class BumperGroundTest : public ::testing::TestWithParam<Approach> {
protected:
    BumperGroundTest() {
        app::RegisterAllTypes(registry_);
        project_ = engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json");
    }

    engine::Registry registry_;
    engine::Project project_;
};

TEST_P(BumperGroundTest, TheCarStaysOnTopOfTheRoad) {
    const Approach& a = GetParam();
    engine::World world(registry_, project_, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    ASSERT_NO_FATAL_FAILURE(LayRoadWithBumper(world));

    auto prefab = world.assets().Load<engine::Prefab>(a.car);
    const float carHalfLength = 0.75f;
    engine::GameObject* object = world.Instantiate(
        *prefab, Vector3(a.lateral, 0.05f, kBumperAt - 0.5f - a.gap - carHalfLength),
        engine::kQuaternionIdentity);
    CarController* car = object->GetComponent<CarController>();
    auto* rig = object->GetComponent<engine::Rigidbody>();
    const double dt = world.time().fixedDeltaTime;
    for (int i = 0; i < 60; ++i)  // settle
        world.Step(dt);
    ASSERT_GT(car->transform().position().y, -0.05f) << "the car rests on the road";

    car->OnInputStart();
    world.Step(dt);
    const float h = glm::radians(a.heading);
    car->OnFlick(Vector3(std::sin(h), 0, std::cos(h)) * a.strength);
    float lowest = car->transform().position().y;
    for (int i = 0; i < 180; ++i) {
        world.Step(dt);
        const Vector3 p = car->transform().position();
        // Only while it is over the road: a car bounced off the side may fall, as it should.
        if (std::abs(p.x) < kRoadWidth / 2 - 0.5f && p.z > -10 && p.z < 30)
            lowest = std::min(lowest, p.y);
    }
    EXPECT_GT(lowest, -0.2f) << "the car went into the road";
    const Vector3 end = car->transform().position();
    if (std::abs(end.x) < kRoadWidth / 2 - 0.5f) {
        EXPECT_GT(end.y, -0.1f) << "the car came to rest inside the road";
        EXPECT_LT(glm::length(rig->velocity()), 1.0f) << "it is falling";
    }
}

// A car that comes to rest tilted, its nose up on the bumper's edge and its tail on the road,
// stands on its wheels' corners with nothing under its middle: it can still be flicked.
TEST(BumperRestTest, ACarRestingTiltedOnABumperCanBeFlicked) {
    engine::Registry registry;
    app::RegisterAllTypes(registry);
    engine::World world(registry,
                        engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
                        engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    ASSERT_NO_FATAL_FAILURE(LayRoadWithBumper(world));
    // Dropped with its nose over the bumper and its middle short of it.
    auto prefab = world.assets().Load<engine::Prefab>("prefabs/car_player.json");
    engine::GameObject* object =
        world.Instantiate(*prefab, Vector3(0, 1.2f, kBumperAt - 0.6f), engine::kQuaternionIdentity);
    CarController* car = object->GetComponent<CarController>();
    for (int i = 0; i < 120; ++i)
        world.Frame();
    const Vector3 up = car->transform().up();
    ASSERT_LT(up.y, 0.98f) << "the car does not rest tilted";
    ASSERT_GT(car->transform().position().y, 0.15f) << "the car does not rest on the bumper";
    EXPECT_TRUE(car->movement->IsGrounded());
    EXPECT_TRUE(car->CanFlick());
}

void PrintTo(const Approach& a, std::ostream* os) {
    *os << a.name;
}

INSTANTIATE_TEST_SUITE_P(
    Approaches, BumperGroundTest,
    ::testing::Values(Approach{"PlayerRestingAgainstIt", "prefabs/car_player.json", 0, 0.02f, 0, 1},
                      Approach{"PlayerAHalfMetreBack", "prefabs/car_player.json", 0, 0.5f, 0, 1},
                      Approach{"PlayerTwoMetresBack", "prefabs/car_player.json", 0, 2, 0, 1},
                      Approach{"PlayerOffItsCorner", "prefabs/car_player.json", 0.8f, 0.02f, 0, 1},
                      Approach{"PlayerAtAnAngle", "prefabs/car_player.json", 0.3f, 0.3f, 20, 1},
                      Approach{"PlayerGently", "prefabs/car_player.json", 0, 0.02f, 0, 0.5f},
                      Approach{"BotRestingAgainstIt", "prefabs/car_bot.json", 0, 0.02f, 0, 1},
                      Approach{"BotOffItsCorner", "prefabs/car_bot.json", -0.8f, 0.02f, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
