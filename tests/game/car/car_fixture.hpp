#pragma once
// A small world with ground and cars built in code, shared by the car tests: a 1 x 0.5 x 2 box
// car with a rigid body, its movement, visuals with a rear part and a spring, and a controller
// whose input is a plain test input.

#include <filesystem>
#include <memory>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/path/register_path_types.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/car_visuals.hpp"
#include "game/car/i_car_input.hpp"
#include "game/car/player_movement.hpp"
#include "game/car/register_car_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/progress/register_progress_types.hpp"

namespace cartest {

constexpr int kGround = 8;
constexpr int kCar = 9;

// Input switched only from outside, as the car controller and the race start do.
class TestInput : public engine::Behaviour, public ICarInput {
public:
    bool BotInput() const override { return bot; }
    void SetBotInput(bool value) override { bot = value; }
    bool InputEnabled() const override { return enabled; }
    void SetInputEnabled(bool value) override {
        enabled = value;
        ++enabledWrites;
    }
    void ResetInput() override { ++resets; }
    void SetPath(engine::TrackPath*) override {}

    bool bot = false;
    bool enabled = true;
    int resets = 0;
    int enabledWrites = 0;
};

// A bare car: a controller and a test input, nothing to move or show.
inline CarController& BareCar(engine::World& world) {
    engine::GameObject* o = world.CreateGameObject("Car");
    o->SetActive(false);
    o->AddComponent<TestInput>();
    CarController* car = o->AddComponent<CarController>();
    o->SetActive(true);
    return *car;
}

inline TestInput& InputOf(CarController& car) {
    return *car.GetComponent<TestInput>();
}

class CarWorld {
public:
    explicit CarWorld(std::filesystem::path assetsRoot = {}) {
        engine::RegisterCoreTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::RegisterPathTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterProgressTypes(registry);
        RegisterCarTypes(registry);
        registry.Register<TestInput>("TestInput");
        engine::Project project;
        project.layers[kGround] = "Ground";
        project.layers[kCar] = "Car";
        world = std::make_unique<engine::World>(
            registry, project, engine::WorldOptions{.assetsRoot = std::move(assetsRoot)});
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
    }

    float dt() const { return world->time().fixedDeltaTime; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(dt());
    }

    engine::GameObject& Ground(const engine::Vector3& at, const engine::Vector3& size) {
        engine::GameObject* o = world->CreateGameObject("Ground");
        o->SetLayer(kGround);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return *o;
    }

    // A car standing at `at` with an input of type Input, not yet started.
    template <class Input>
    Input& CarWith(const engine::Vector3& at, const char* name) {
        engine::GameObject* car = world->CreateGameObject(name);
        car->SetLayer(kCar);
        car->SetActive(false);  // everything in place before the controller wakes
        car->transform().SetPosition(at);
        auto* rig = car->AddComponent<engine::Rigidbody>();
        rig->SetMass(3.0f);
        car->AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 2});
        auto* movement = car->AddComponent<PlayerMovement>();
        movement->TargetRig = rig;
        movement->GroundMask.value = 1u << kGround;
        movement->detectionDistance = 0.5f;
        movement->pushForce = 2500.0f;
        movement->jumpForce = 500.0f;

        engine::GameObject* body = world->CreateGameObject("body");
        body->transform().SetParent(&car->transform(), false);
        engine::GameObject* back = world->CreateGameObject("back");
        back->transform().SetParent(&body->transform(), false);
        engine::GameObject* spring = world->CreateGameObject("spring");
        spring->transform().SetParent(&body->transform(), false);
        auto* visuals = body->AddComponent<CarVisuals>();
        visuals->back = &back->transform();
        visuals->spring = &spring->transform();

        auto* input = car->AddComponent<Input>();
        auto* controller = car->AddComponent<CarController>();
        controller->movement = movement;
        controller->visuals = visuals;
        car->SetActive(true);
        return *input;
    }

    // A car standing at `at` with a test input; `bot` marks the input as a bot's.
    CarController& Car(const engine::Vector3& at, bool bot = false) {
        TestInput& input = CarWith<TestInput>(at, bot ? "car_bot" : "car_player");
        input.bot = bot;
        return *input.GetComponent<CarController>();
    }

    // A car at rest on a flat ground.
    CarController& RestingCar(bool bot = false) {
        Ground({0, -0.5f, 0}, {40, 1, 80});
        CarController& car = Car({0, 0.3f, 0}, bot);
        Steps(40);
        return car;
    }

    engine::Registry registry;
    std::unique_ptr<engine::World> world;
};

}  // namespace cartest
