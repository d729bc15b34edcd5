// The follow camera takes the player's car, never a bot's, and only the targets it is told to.

#include "game/car/set_camera_target.hpp"

#include <gtest/gtest.h>

#include "car_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/rig/follow_camera.hpp"
#include "engine/rig/register_rig_types.hpp"

namespace {

class SetCameraTargetTest : public ::testing::Test, public cartest::CarWorld {
protected:
    SetCameraTarget& Camera(bool follow, bool lookAt) {
        engine::GameObject* o = world->CreateGameObject("Camera");
        // Kept inactive until both components and the two switches are in place, so
        // SetCameraTarget first becomes active with its final settings.
        o->SetActive(false);
        camera_ = o->AddComponent<engine::FollowCamera>();
        auto* target = o->AddComponent<SetCameraTarget>();
        target->Follow = follow;
        target->LookAt = lookAt;
        o->SetActive(true);
        return *target;
    }
    engine::FollowCamera* camera_ = nullptr;
};

// The camera follows the newest player's car: a bot arriving later leaves the target alone, while
// a second player's car replaces the first.
TEST_F(SetCameraTargetTest, PlayerCarTakesTheCameraOnItsFirstFrameAndBotsDoNot) {
    Camera(true, true);
    CarController& player = Car({0, 1, 0});
    Steps(1);
    EXPECT_EQ(camera_->Follow.get(), &player.transform());
    EXPECT_EQ(camera_->LookAt.get(), &player.transform());
    Car({3, 1, 0}, true);
    Steps(1);
    EXPECT_EQ(camera_->Follow.get(), &player.transform());
    // A re-created player's car takes it over.
    CarController& again = Car({0, 1, 5});
    Steps(1);
    EXPECT_EQ(camera_->Follow.get(), &again.transform());
}

TEST_F(SetCameraTargetTest, ACarWithoutAnInputIsNotTakenForThePlayersAndIsLoggedOnce) {
    Camera(true, true);
    CarController& player = Car({0, 1, 0});
    Steps(1);
    // Opened after the player's own first step, so only what the stray car causes is counted.
    engine::log::Capture capture;
    CarController& stray = Car({3, 1, 0});
    // Cleared before this car's first step, the moment at which a car is considered for the
    // camera.
    stray.input = {};
    Steps(3);
    EXPECT_EQ(camera_->Follow.get(), &player.transform());
    EXPECT_EQ(camera_->LookAt.get(), &player.transform());
    // The two counts together say that there was one warning in all and that it was this one, even
    // after three steps.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "has no input"), 1u);
}

// Each switch acts on its own target; the one that is off stays null rather than getting a
// default.
TEST_F(SetCameraTargetTest, OnlyTheLookAtTargetChangesWhenFollowIsOff) {
    Camera(false, true);
    CarController& player = Car({0, 1, 0});
    Steps(1);
    EXPECT_EQ(camera_->Follow.get(), nullptr);
    EXPECT_EQ(camera_->LookAt.get(), &player.transform());
}

}  // namespace
