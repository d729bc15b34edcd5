// The follow camera: framing its targets, catching up with damping, turning its offsets with a
// heading, and keeping still without them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/rig/follow_camera.hpp"

namespace {

using engine::Vector3;

// A world with a follow camera and a car, but no targets: each test sets Follow and LookAt itself,
// since their absence is a case of its own. The camera starts at (50, 50, 50), far from any framed
// spot, so a camera that was never moved is easy to tell from one that was placed.
class FollowCameraTest : public ::testing::Test {
protected:
    FollowCameraTest() {
        engine::RegisterCoreTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        cameraObject_ = world_->CreateGameObject("Camera");
        cameraObject_->transform().SetPosition({50.0f, 50.0f, 50.0f});
        rig_ = cameraObject_->AddComponent<engine::FollowCamera>();
        rig_->followOffset = {0.0f, 4.0f, -8.0f};
        target_ = world_->CreateGameObject("Car");
    }
    // Steps of a fixed length keep the damping repeatable: 120 frames at the default are 2
    // seconds.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            world_->Step(dt);
    }
    Vector3 camera() const { return cameraObject_->transform().position(); }
    // Angle between where the camera faces and where it should look. The look-at offset is added
    // along the world axes, so this does not suit a rig that turns a nonzero offset with a
    // heading.
    float AimError() const {
        const Vector3 to = target_->transform().position() + rig_->lookAtOffset - camera();
        return engine::Angle(cameraObject_->transform().forward(), to);
    }

    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::GameObject* cameraObject_;
    engine::FollowCamera* rig_;
    engine::GameObject* target_;
};

TEST_F(FollowCameraTest, WithoutTargetsItStaysAsAuthored) {
    cameraObject_->transform().SetEulerAngles({10.0f, 20.0f, 0.0f});
    const engine::Quaternion before = cameraObject_->transform().rotation();
    Frames(10);
    EXPECT_EQ(camera(), Vector3(50.0f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(before, cameraObject_->transform().rotation())), 1.0f, 1e-6f);
}

TEST_F(FollowCameraTest, TheFirstTargetIsFramedAtOnce) {
    target_->transform().SetPosition({1.0f, 0.0f, 10.0f});
    rig_->Follow = &target_->transform();
    rig_->LookAt = &target_->transform();
    Frames(1);
    // Target (1, 0, 10) plus offset (0, 4, -8) gives (1, 4, 2), reached in a single frame from
    // (50, 50, 50).
    EXPECT_NEAR(glm::distance(camera(), Vector3(1.0f, 4.0f, 2.0f)), 0.0f, 1e-4f);
    EXPECT_LT(AimError(), 0.01f);
}

TEST_F(FollowCameraTest, ItCatchesUpWithAMovingTargetAsDampingAllows) {
    rig_->Follow = &target_->transform();
    rig_->LookAt = &target_->transform();
    rig_->positionDamping = {0.3f, 0.3f, 0.3f};
    // This frame uses up the instant first framing and puts the camera at z = -8. Without it the
    // move below would be framed at once and no damping would show.
    Frames(1);
    target_->transform().SetPosition({0.0f, 0.0f, 10.0f});
    Frames(1);
    const float gapAfterOne = glm::distance(camera(), rig_->DesiredPosition());
    EXPECT_GT(gapAfterOne, 1.0f) << "damped: not there in one frame";
    // The wanted z is now 10 - 8 = 2, so one damped frame must end between -8 and 2.
    EXPECT_LT(camera().z, 2.0f);
    EXPECT_GT(camera().z, -8.0f) << "but on its way";
    Frames(120);
    EXPECT_LT(glm::distance(camera(), rig_->DesiredPosition()), 0.01f);
    EXPECT_LT(AimError(), 0.1f);
}

TEST_F(FollowCameraTest, ZeroDampingFollowsRigidlyOnThatAxisOnly) {
    rig_->Follow = &target_->transform();
    rig_->positionDamping = {0.0f, 0.5f, 0.0f};
    Frames(1);
    target_->transform().SetPosition({3.0f, 5.0f, 7.0f});
    Frames(1);
    // The wanted spot is (3, 5 + 4, 7 - 8) = (3, 9, -1). The undamped x and z are there after one
    // frame, while y is still below 9.
    EXPECT_FLOAT_EQ(camera().x, 3.0f);
    EXPECT_FLOAT_EQ(camera().z, -1.0f);
    EXPECT_LT(camera().y, 9.0f);
}

TEST_F(FollowCameraTest, ATargetYawOffsetStaysBehindTheTargetsHeading) {
    rig_->offsetSpace = engine::FollowOffsetSpace::TargetYaw;
    target_->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
    rig_->Follow = &target_->transform();
    Frames(1);
    // A yaw of 90 turns the offset's -8 along z into -8 along x and leaves the height of 4 alone.
    EXPECT_NEAR(glm::distance(camera(), Vector3(-8.0f, 4.0f, 0.0f)), 0.0f, 1e-4f);
    // A pitched or rolled target does not tip the offset.
    target_->transform().SetEulerAngles({30.0f, 90.0f, 20.0f});
    // Asked without stepping a frame, so DesiredPosition has to work from the target's present
    // rotation.
    EXPECT_NEAR(rig_->DesiredPosition().y, 4.0f, 1e-4f);
}

// In the Heading space both offsets turn with the heading handed in, framed at once on the first
// target and eased the short way round after that.
TEST_F(FollowCameraTest, AHeadingOffsetTurnsBothOffsetsWithTheHeadingHandedIn) {
    rig_->offsetSpace = engine::FollowOffsetSpace::Heading;
    // With position and look-at damping off, any lag seen below comes from the heading alone.
    rig_->positionDamping = {0.0f, 0.0f, 0.0f};
    rig_->lookAtDamping = 0.0f;
    rig_->lookAtOffset = {0.0f, 0.0f, 5.0f};
    rig_->headingDamping = 0.5f;
    target_->transform().SetEulerAngles({0.0f, -120.0f, 40.0f});  // the car's own turn: unused
    rig_->Follow = &target_->transform();
    rig_->LookAt = &target_->transform();
    rig_->SetHeading(90.0f);  // the road runs along +x
    Frames(1);
    // Exact in spite of the heading damping, because the first framing does not ease.
    EXPECT_FLOAT_EQ(rig_->heading(), 90.0f);
    EXPECT_NEAR(glm::distance(camera(), Vector3(-8.0f, 4.0f, 0.0f)), 0.0f, 1e-4f);
    // It looks at the point 5 ahead along the road, not along world +z.
    const Vector3 ahead = Vector3(5.0f, 0.0f, 0.0f) - camera();
    EXPECT_LT(engine::Angle(cameraObject_->transform().forward(), ahead), 0.1f);

    struct Case {
        const char* what;
        float from, to;
        float firstStepAtMost;  // how far one frame turns, of the way
    };
    // Headings are in degrees. From 170 to -170 is 20 the short way across 180 but 340 the long
    // way, and the limit of 3 is for one frame of the short turn.
    const Case cases[] = {
        {"a quarter turn left", 90.0f, 0.0f, 10.0f},
        {"across the back, the short way", 170.0f, -170.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no damping one frame puts the heading exactly on the start value, whatever the
        // previous case left. Damping is then restored for the measured turn.
        rig_->headingDamping = 0.0f;
        rig_->SetHeading(c.from);
        Frames(1);
        rig_->headingDamping = 0.5f;
        rig_->SetHeading(c.to);
        Frames(1);
        // The remainder brings the difference into -180 to 180, so a heading of 172 or -188 both
        // count as 2 away from 170.
        const float turned = std::abs(std::remainder(rig_->heading() - c.from, 360.0f));
        EXPECT_GT(turned, 0.0f);
        EXPECT_LT(turned, c.firstStepAtMost);
        Frames(120);
        EXPECT_NEAR(std::remainder(rig_->heading() - c.to, 360.0f), 0.0f, 0.01f);
        EXPECT_NEAR(glm::distance(camera(), rig_->DesiredPosition()), 0.0f, 1e-3f);
    }
}

TEST_F(FollowCameraTest, ADestroyedTargetLeavesTheCameraWhereItWas) {
    rig_->Follow = &target_->transform();
    rig_->LookAt = &target_->transform();
    Frames(1);
    // Taken after a frame, so this is the framed position and not the starting one.
    const Vector3 before = camera();
    world_->Destroy(target_);
    Frames(3);
    EXPECT_EQ(camera(), before);
    // The reference reads as empty once its object is destroyed, which leaves the rig without a
    // target, as in the first test.
    EXPECT_FALSE(rig_->Follow);
}

}  // namespace
