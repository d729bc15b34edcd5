#pragma once
// A world with physics over a scratch assets folder, shapes to build scenes from in a line, and a
// listener component that writes every report it hears into a journal kept by its world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "support/scratch_folder.hpp"

namespace physicstest {

struct Journal {
    std::vector<std::string> lines;
    std::vector<std::string> Take();
};

// Writes "listener: Hook other" for every report, where other names the other collider's object.
class Listener : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const engine::Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c); }

    // The last collision heard, kept whole.
    std::vector<engine::ContactPoint> lastContacts;
    engine::Vector3 lastRelativeVelocity{0.0f};
    engine::GameObject* lastGameObject = nullptr;
    engine::Rigidbody* lastRigidbody = nullptr;
    std::function<void(engine::Collider&)> onTriggerEnter;

private:
    void Note(const char* hook, engine::Collider& other);
    void Note(const char* hook, const engine::Collision& c);
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();
    ~PhysicsTest() override;

    // A fresh world with physics; the previous one goes first.
    engine::World& MakeWorld(engine::Project project = engine::Project{});
    engine::World& world() { return *world_; }
    engine::PhysicsWorld& physics() { return *world_->GetSystem<engine::PhysicsWorld>(); }
    Journal& journal() { return world_->Service<Journal>(); }
    void Write(const std::string& path, const std::string& text) const;

    engine::GameObject& Object(const std::string& name, const engine::Vector3& position,
                               engine::GameObject* parent = nullptr);
    // A static box: an object with a box collider of that size.
    engine::BoxCollider& StaticBox(const std::string& name, const engine::Vector3& position,
                                   const engine::Vector3& size,
                                   engine::GameObject* parent = nullptr);
    // A dynamic box: rigid body plus box collider on one object.
    engine::Rigidbody& DynamicBox(const std::string& name, const engine::Vector3& position,
                                  const engine::Vector3& size = engine::Vector3{1.0f});
    engine::Rigidbody& DynamicSphere(const std::string& name, const engine::Vector3& position,
                                     float radius = 0.5f);
    // A flat floor of two triangles, square, centred on `center`, facing up.
    std::shared_ptr<engine::Mesh> FloorMesh(float half) const;

    // Runs whole frames of exactly one fixed step each.
    void Steps(int n);

    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"physics"};
    const std::filesystem::path& root_ = scratch_.path();
    std::unique_ptr<engine::World> world_;
};

}  // namespace physicstest
