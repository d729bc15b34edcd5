// Kinematic bodies moved during the step: a platform carries what rests on it and pushes what
// stands in its way; a teleport carries nothing.

#include "engine/physics/physics_test_support.hpp"

namespace physicstest {
namespace {

using engine::Vector3;

class KinematicTest : public PhysicsTest {
protected:
    // Builds a kinematic body with a flat box 0.5 thick, so its top lies 0.25 above `at`. The
    // reference is good only while the current world lives.
    engine::Rigidbody& Platform(const Vector3& at) {
        engine::GameObject& o = Object("Platform", at);
        auto* body = o.AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        o.AddComponent<engine::BoxCollider>()->SetSize({6, 0.5f, 6});
        return *body;
    }
};

TEST_F(KinematicTest, PlatformCarriesABoxSidewaysAndLiftsIt) {
    engine::Rigidbody& platform = Platform({0, 0, 0});
    // Starts in contact: the platform's top at 0.25 plus half the box's height gives 0.75.
    engine::Rigidbody& box = DynamicBox("Box", {0, 0.75f, 0});
    Steps(25);  // settle
    ASSERT_NEAR(box.transform().position().y, 0.75f, 0.02f);

    // Two seconds at 1 unit per second along x.
    Vector3 at = platform.position();
    for (int i = 0; i < 100; ++i) {
        at.x += 0.02f;
        // One MovePosition goes with one step: the platform covers 0.02 units in 0.02 s, and that
        // gives it the speed of 1 which friction passes on to the box.
        platform.MovePosition(at);
        Steps(1);
    }
    EXPECT_NEAR(platform.transform().position().x, 2.0f, 1e-4f);
    // The box starts from rest and slips until friction has brought it up to speed, so it may
    // trail the platform's 2 units a little.
    EXPECT_GT(box.transform().position().x, 1.7f) << "friction carried it";
    EXPECT_NEAR(box.velocity().x, 1.0f, 0.1f);
    EXPECT_NEAR(box.transform().position().y, 0.75f, 0.03f);

    // One second upwards at 1 unit per second.
    for (int i = 0; i < 50; ++i) {
        at.y += 0.02f;
        platform.MovePosition(at);
        Steps(1);
    }
    // The platform rose by 50 * 0.02 = 1, and the box resting on it must rise as much, from 0.75
    // to 1.75.
    EXPECT_NEAR(box.transform().position().y, 1.75f, 0.05f);
}

TEST_F(KinematicTest, MovingPlatformPushesWhatStandsInItsWay) {
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    engine::Rigidbody& pusher = Platform({-5, 0.5f, 0});
    // Turns the wide platform into a unit cube standing on the ground, the same height as the box
    // it pushes.
    pusher.GetComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    engine::Rigidbody& box = DynamicBox("Box", {0, 0.5f, 0});
    Steps(10);
    Vector3 at = pusher.position();
    // The pusher goes from -5 to 1. Two unit cubes touch when their centres are 1 apart, so the
    // box should end near 2.
    for (int i = 0; i < 150; ++i) {  // 6 units at 2 per second
        at.x += 0.04f;
        pusher.MovePosition(at);
        Steps(1);
    }
    EXPECT_GT(box.transform().position().x, 1.8f);
    // The 0.05 below full contact leaves room for a small overlap between the solid shapes.
    EXPECT_GE(box.transform().position().x - pusher.transform().position().x, 0.95f)
        << "kept in front, not run through";
}

TEST_F(KinematicTest, MoveRotationTurnsDuringTheStep) {
    engine::Rigidbody& platform = Platform({0, 0, 0});
    const engine::Quaternion turned = engine::AngleAxis(30.0f, engine::kVectorUp);
    platform.MoveRotation(turned);
    EXPECT_EQ(platform.transform().rotation(), engine::kQuaternionIdentity) << "only in the step";
    Steps(1);
    // q and -q describe the same rotation, so the size of the dot product is compared with 1
    // instead of the components.
    EXPECT_NEAR(std::fabs(glm::dot(platform.transform().rotation(), turned)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace physicstest
