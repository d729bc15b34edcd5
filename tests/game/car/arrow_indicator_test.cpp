// The ground arrow: placed 2.5 units ahead of the car on the ground, tilted nose up on a climb,
// flattened on a descent, never below the car.

#include <gtest/gtest.h>

#include <memory>

#include "car_fixture.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "game/car/arrow_indicator.hpp"

namespace {

using engine::Vector3;

using cartest::kGround;

class ArrowIndicatorTest : public ::testing::Test {
protected:
    ArrowIndicatorTest() {
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPhysicsTypes(registry_);
        registry_.Register<ArrowIndicator>("ArrowIndicator");
        engine::Project project;
        project.layers[kGround] = "Ground";
        world_ = std::make_unique<engine::World>(registry_, project);
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
    }

    // A slab of ground whose top face runs through `topCentre`, tilted by `climb` degrees
    // (positive rises along +z).
    engine::GameObject& Slab(const Vector3& topCentre, float climb, float length,
                             int layer = kGround) {
        engine::GameObject* o = world_->CreateGameObject("Ground");
        o->SetLayer(layer);
        o->transform().SetEulerAngles({-climb, 0.0f, 0.0f});
        o->transform().SetPosition(topCentre - o->transform().up() * 0.25f);
        o->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 0.5f, length});
        return *o;
    }

    // The car at the origin and its arrow, probing along the car's forward.
    ArrowIndicator& Arrow() {
        engine::GameObject* car = world_->CreateGameObject("Car");
        engine::GameObject* arrowObject = world_->CreateGameObject("Arrow");
        arrowObject->transform().SetParent(&car->transform(), false);
        arrowObject->SetActive(false);
        auto* arrow = arrowObject->AddComponent<ArrowIndicator>();
        arrow->groundLayer.value = 1u << kGround;
        arrow->frontPoint = {0.0f, 0.0f, 1.0f};
        arrow->backPoint = {0.0f, 0.0f, -0.3f};
        arrowObject->SetActive(true);
        return *arrow;
    }

    void Frame() { world_->Step(1.0 / 60.0); }

    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(ArrowIndicatorTest, TakesItsPlaceWhenEnabled) {
    ArrowIndicator& arrow = Arrow();
    arrow.transform().SetLocalPosition({3.0f, 4.0f, 5.0f});
    arrow.transform().SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
    arrow.gameObject().SetActive(false);
    arrow.gameObject().SetActive(true);
    EXPECT_NEAR(glm::distance(arrow.transform().localPosition(), Vector3(0, 0, 2.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(arrow.transform().localEulerAngles()), 0.0f, 1e-3f);
}

TEST_F(ArrowIndicatorTest, LiesLevelOnFlatGround) {
    Slab({0.0f, 0.0f, 0.0f}, 0.0f, 20.0f);
    ArrowIndicator& arrow = Arrow();
    for (int i = 0; i < 3; ++i)
        Frame();
    const Vector3 p = arrow.transform().localPosition();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 2.5f, 1e-5f);
    const Vector3 e = arrow.transform().localEulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.1f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
}

TEST_F(ArrowIndicatorTest, ClimbsAndTiltsNoseUpOnHigherGroundAhead) {
    Slab({0.0f, 0.0f, -2.0f}, 0.0f, 6.0f);  // under the car, up to z = 1
    const float tan20 = std::tan(20.0f * engine::kDeg2Rad);
    Slab({0.0f, 5.0f * tan20, 6.0f}, 20.0f, 10.5f);  // rises from z = 1
    ArrowIndicator& arrow = Arrow();
    for (int i = 0; i < 3; ++i)
        Frame();
    const Vector3 p = arrow.transform().localPosition();
    EXPECT_NEAR(p.z, 2.5f, 1e-5f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    // The slope's height near z = 2.5, give or take where the tilted snap ray lands.
    EXPECT_NEAR(p.y, 1.5f * tan20, 0.1f);
    EXPECT_NEAR(arrow.transform().localEulerAngles().x, 340.0f, 0.5f);
    EXPECT_NEAR(arrow.transform().localEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(ArrowIndicatorTest, StaysAtTheCarsHeightAndLevelOnLowerGroundAhead) {
    const float tan20 = std::tan(20.0f * engine::kDeg2Rad);
    Slab({0.0f, 0.0f, -2.0f}, 0.0f, 6.0f);
    Slab({0.0f, -5.0f * tan20, 6.0f}, -20.0f, 10.5f);  // falls away from z = 1
    ArrowIndicator& arrow = Arrow();
    for (int i = 0; i < 3; ++i)
        Frame();
    const Vector3 p = arrow.transform().localPosition();
    EXPECT_NEAR(glm::distance(p, Vector3(0.0f, 0.0f, 2.5f)), 0.0f, 1e-4f);
    const Vector3 e = arrow.transform().localEulerAngles();
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.1f);
}

TEST_F(ArrowIndicatorTest, KeepsItsTiltWhenAProbeMisses) {
    Slab({0.0f, 0.0f, -2.0f}, 0.0f, 6.0f);
    const float tan20 = std::tan(20.0f * engine::kDeg2Rad);
    engine::GameObject& climb = Slab({0.0f, 5.0f * tan20, 6.0f}, 20.0f, 10.5f);
    ArrowIndicator& arrow = Arrow();
    Frame();
    ASSERT_NEAR(arrow.transform().localEulerAngles().x, 340.0f, 0.5f);
    // The climb goes; ground now ends at z = 3, under the back probe but not the front one.
    world_->Destroy(climb);
    Slab({0.0f, 0.0f, 2.0f}, 0.0f, 2.0f);
    Frame();
    Frame();
    EXPECT_NEAR(arrow.transform().localEulerAngles().x, 340.0f, 0.5f);
    EXPECT_NEAR(arrow.transform().localPosition().z, 2.5f, 1e-5f);
    EXPECT_NEAR(arrow.transform().localPosition().y, 0.0f, 0.05f);
}

TEST_F(ArrowIndicatorTest, IgnoresGroundOutsideItsLayers) {
    Slab({0.0f, 0.0f, 0.0f}, 0.0f, 20.0f);
    Slab({0.0f, 1.0f, 3.0f}, 0.0f, 3.0f, 0);  // a raised box on the Default layer
    ArrowIndicator& arrow = Arrow();
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_NEAR(arrow.transform().localPosition().y, 0.0f, 1e-3f);
}

}  // namespace
