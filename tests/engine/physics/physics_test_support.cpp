/*
 * Builds the scenes that the physics tests run in and records what their listeners hear. A fixture
 * registers the types, then makes a world with a physics system over its scratch folder, and the
 * shape helpers add objects to whichever world is current. Listeners append lines to a journal
 * held as a service of that world, so replacing the world also starts a new journal. References
 * from the helpers belong to the current world and do not outlive the next MakeWorld.
 */
#include "engine/physics/physics_test_support.hpp"

#include <unistd.h>

#include <fstream>

namespace physicstest {

// Swapping with an empty vector leaves the journal empty, so a second call returns just what was
// reported since the first.
std::vector<std::string> Journal::Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
}

void Listener::Note(const char* hook, engine::Collider& other) {
    world().Service<Journal>().lines.push_back(gameObject().name() + ": " + hook + " " +
                                               other.gameObject().name());
    // The line is in the journal before the callback runs, so reports caused by the callback come
    // after it. An unset callback is skipped.
    if (std::string(hook) == "TriggerEnter" && onTriggerEnter) onTriggerEnter(other);
}

void Listener::Note(const char* hook, const engine::Collision& c) {
    world().Service<Journal>().lines.push_back(gameObject().name() + ": " + hook + " " +
                                               c.collider()->gameObject().name());
    lastContacts.assign(c.contacts().begin(), c.contacts().end());
    lastRelativeVelocity = c.relativeVelocity();
    lastGameObject = c.gameObject();
    lastRigidbody = c.rigidbody();
}

PhysicsTest::PhysicsTest() {
    engine::RegisterCoreTypes(registry_);
    engine::RegisterPhysicsTypes(registry_);
    registry_.Register<Listener>("Listener");
    MakeWorld();
}

PhysicsTest::~PhysicsTest() = default;

engine::World& PhysicsTest::MakeWorld(engine::Project project) {
    // Dropped first because the assignment below would build the new world while the old one still
    // existed.
    world_.reset();
    world_ = std::make_unique<engine::World>(registry_, std::move(project),
                                             engine::WorldOptions{.assetsRoot = root_});
    world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
    return *world_;
}

void PhysicsTest::Write(const std::string& path, const std::string& text) const {
    scratch_.Write(path, text);
}

engine::GameObject& PhysicsTest::Object(const std::string& name, const engine::Vector3& position,
                                        engine::GameObject* parent) {
    engine::GameObject* o = world().CreateGameObject(name);
    // The parent is set before the position, so the position is applied with the parent already in
    // place.
    if (parent) o->transform().SetParent(&parent->transform(), false);
    o->transform().SetPosition(position);
    return *o;
}

engine::BoxCollider& PhysicsTest::StaticBox(const std::string& name,
                                            const engine::Vector3& position,
                                            const engine::Vector3& size,
                                            engine::GameObject* parent) {
    auto* box = Object(name, position, parent).AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return *box;
}

engine::Rigidbody& PhysicsTest::DynamicBox(const std::string& name, const engine::Vector3& position,
                                           const engine::Vector3& size) {
    engine::GameObject& o = Object(name, position);
    auto* body = o.AddComponent<engine::Rigidbody>();
    o.AddComponent<engine::BoxCollider>()->SetSize(size);
    return *body;
}

engine::Rigidbody& PhysicsTest::DynamicSphere(const std::string& name,
                                              const engine::Vector3& position, float radius) {
    engine::GameObject& o = Object(name, position);
    auto* body = o.AddComponent<engine::Rigidbody>();
    o.AddComponent<engine::SphereCollider>()->SetRadius(radius);
    return *body;
}

std::shared_ptr<engine::Mesh> PhysicsTest::FloorMesh(float half) const {
    auto mesh = std::make_shared<engine::Mesh>();
    // The corners wind so that both face normals point along +y. The shared edge runs along x = z:
    // triangle 0 covers x < z and triangle 1 covers x > z.
    mesh->SetVertices({{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

void PhysicsTest::Steps(int n) {
    for (int i = 0; i < n; ++i)
        world().Step(world().time().fixedDeltaTime);
}

}  // namespace physicstest
