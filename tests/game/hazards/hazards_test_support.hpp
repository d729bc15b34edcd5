#pragma once
// A world with physics, tweens and the hazard types, the project's layers, a scratch assets
// folder, and helpers to build grounds, bodies, effect templates and bare cars in code.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/tween/tween_system.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/register_car_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/hazards/register_hazards_types.hpp"
#include "game/progress/register_progress_types.hpp"
#include "support/scratch_folder.hpp"

namespace hazardstest {

constexpr int kGround = 8;
constexpr int kCar = 9;
constexpr int kTrap = 10;
constexpr int kTrigger = 11;
constexpr double kFrame = 1.0 / 60.0;

inline engine::LayerMask Mask(int layer) {
    return engine::LayerMask{1u << layer};
}

// Notes the game time and frame at which each copy of an effect template woke.
class EffectMark : public engine::Behaviour {
public:
    void Awake() override {
        time = world().time().time;
        frame = world().time().frameCount;
    }
    template <class V>
    void Reflect(V&) {}

    double time = 0.0;
    long frame = 0;
};

class HazardsWorld : public ::testing::Test {
protected:
    HazardsWorld() {
        engine::RegisterCoreTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::tween::RegisterTweenTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterProgressTypes(registry);
        RegisterCarTypes(registry);
        RegisterHazardsTypes(registry);
        registry.Register<EffectMark>("Tests.EffectMark");
        engine::Project project;
        project.layers[kGround] = "Ground";
        project.layers[kCar] = "Car";
        project.layers[kTrap] = "Trap";
        project.layers[kTrigger] = "Trigger";
        world = std::make_unique<engine::World>(registry, project,
                                                engine::WorldOptions{.assetsRoot = root});
        physics = world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        tweens = world->AddSystem(std::make_unique<engine::tween::TweenSystem>());
    }

    float dt() const { return world->time().fixedDeltaTime; }
    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(dt());
    }
    // Frames at 60 Hz, as the game runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }

    engine::GameObject& Object(const std::string& name, const engine::Vector3& at = {0, 0, 0},
                               int layer = 0) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        return *o;
    }
    engine::GameObject& Child(engine::GameObject& parent, const std::string& name,
                              const engine::Vector3& local = {0, 0, 0}, int layer = 0) {
        engine::GameObject& o = Object(name, {0, 0, 0}, layer);
        o.transform().SetParent(&parent.transform(), false);
        o.transform().SetLocalPosition(local);
        return o;
    }
    engine::GameObject& Ground(const engine::Vector3& at, const engine::Vector3& size) {
        engine::GameObject& o = Object("Ground", at, kGround);
        o.AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    // A unit box with a body; gravity off unless asked for.
    engine::Rigidbody& Body(const std::string& name, const engine::Vector3& at, int layer = 0,
                            bool gravity = false) {
        engine::GameObject& o = Object(name, at, layer);
        o.AddComponent<engine::BoxCollider>();
        auto* body = o.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        return *body;
    }
    // A trigger box watched by a detector on layer Trigger.
    engine::GameObject& Volume(const std::string& name, const engine::Vector3& at,
                               const engine::Vector3& size) {
        engine::GameObject& o = Object(name, at, kTrigger);
        auto* box = o.AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return o;
    }
    // A car as the traps see it: the controller on the root, the body with it, and the collider
    // on a child, all on layer Car.
    CarController& BareCar(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& car = Object(name, at, kCar);
        car.SetActive(false);
        auto* body = car.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        engine::GameObject& shell = Child(car, "Shell", {0, 0, 0}, kCar);
        shell.AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 2});
        auto* controller = car.AddComponent<CarController>();
        car.SetActive(true);
        return *controller;
    }
    // An effect template whose copies note when they woke.
    std::shared_ptr<engine::Prefab> EffectTemplate(const std::string& name = "Puff") {
        auto root = std::make_unique<engine::GameObject>(*world, name);
        root->AddComponent<EffectMark>();
        return std::make_shared<engine::Prefab>(std::move(root));
    }
    std::vector<EffectMark*> Effects() const { return world->FindObjectsOfType<EffectMark>(); }

    void Write(const std::string& path, const std::string& text) const {
        scratch.Write(path, text);
    }

    engine::Registry registry;
    testsupport::ScratchFolder scratch{"hazards"};
    const std::filesystem::path& root = scratch.path();
    std::unique_ptr<engine::World> world;
    engine::PhysicsWorld* physics = nullptr;
    engine::tween::TweenSystem* tweens = nullptr;
};

}  // namespace hazardstest
