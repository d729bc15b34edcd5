// The follow camera as the levels use it: the car framed in the lower third on every phone
// shape, and the camera kept out of a wall that stands between it and the car.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/rig/follow_camera.hpp"

namespace {

using engine::Vector3;

constexpr int kGround = 8;
constexpr int kTrap = 10;

class FollowCameraFramingTest : public ::testing::TestWithParam<int> {
protected:
    FollowCameraFramingTest() {
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPhysicsTypes(registry_);
        engine::Project project;
        project.layers[kGround] = "Ground";
        project.layers[kTrap] = "Trap";
        world_ = std::make_unique<engine::World>(registry_, project);
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
        // A phone of 1080 pixels across, 9 wide to GetParam() tall.
        engine::Screen::Of(*world_).SetSize(1080, 1080 * GetParam() / 9);
        Box("Track", kGround, {0, -0.25f, 30}, {6, 0.5f, 80});
        engine::GameObject* cam = world_->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->fieldOfView = 55.0f;
        rig_ = cam->AddComponent<engine::FollowCamera>();
        // As the levels author it.
        rig_->followOffset = {1.2f, 6.2f, -7.6f};
        rig_->lookAtOffset = {0.0f, 0.3f, 5.0f};
        rig_->frameAt = 0.27f;
        rig_->minHorizontalFieldOfView = 32.6f;
        rig_->collisionLayers.value = (1u << kGround) | (1u << kTrap);
        rig_->collisionRadius = 0.35f;
        car_ = world_->CreateGameObject("Car");
        car_->transform().SetPosition({0, 0.25f, 0});
    }
    engine::GameObject* Box(const char* name, int layer, const Vector3& at, const Vector3& size) {
        engine::GameObject* o = world_->CreateGameObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(1.0 / 60.0);
    }
    void Target() {
        rig_->Follow = &car_->transform();
        rig_->LookAt = &car_->transform();
    }
    // Height on the screen, 0 at the bottom edge and 1 at the top.
    float ScreenHeight(const Vector3& p) const {
        return camera_->WorldToScreenPoint(p).y /
               static_cast<float>(engine::Screen::Of(*world_).height());
    }

    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::Camera* camera_ = nullptr;
    engine::FollowCamera* rig_ = nullptr;
    engine::GameObject* car_ = nullptr;
};

TEST_P(FollowCameraFramingTest, TheCarSitsInTheLowerThirdWithTheTrackAheadAboveIt) {
    Target();
    Frames(1);
    const float car = ScreenHeight(car_->transform().position());
    EXPECT_GT(car, 0.12f);
    EXPECT_LT(car, 1.0f / 3.0f);
    // The track 25 units ahead is still on screen, high up: the track fills the picture and
    // the sky is a strip at the top, not half of it.
    const Vector3 ahead = car_->transform().position() + Vector3(0, 0, 25);
    const float far = ScreenHeight(ahead);
    EXPECT_GT(far, 0.6f);
    EXPECT_LT(far, 1.0f);
    // The car stays there once it has stopped after a run.
    car_->transform().SetPosition({0.5f, 0.25f, 12.0f});
    Frames(180);
    EXPECT_NEAR(ScreenHeight(car_->transform().position()), car, 0.02f);
}

TEST_P(FollowCameraFramingTest, AWallBetweenCarAndCameraPullsTheCameraInFrontOfIt) {
    // A wall across the track, 3 units behind the car, twice the camera's height.
    engine::GameObject* wall = Box("Wall", kTrap, {0, 6, -3}, {20, 12, 0.5f});
    Target();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const Vector3 at = camera_->transform().position();
        ASSERT_GT(at.z, -3.0f + 0.25f + 0.3f) << "inside or behind the wall at frame " << i;
        EXPECT_TRUE(rig_->obstructed());
    }
    // The car in front still shows, not hidden behind the camera.
    EXPECT_GT(camera_->WorldToScreenPoint(car_->transform().position()).z, 0.0f);
    // Once the wall is gone the camera eases back out to its authored spot.
    world_->Destroy(wall);
    Frames(120);
    EXPECT_FALSE(rig_->obstructed());
    EXPECT_NEAR(glm::distance(camera_->transform().position(), rig_->DesiredPosition()), 0.0f,
                0.05f);
}

TEST_P(FollowCameraFramingTest, TheCameraNeverDipsIntoTheTrackBehindACrest) {
    // The car just over a crest: the wanted spot lies inside the raised track behind it.
    Box("Crest", kGround, {0, 3.5f, -9}, {6, 8, 10});
    Target();
    Frames(20);
    const Vector3 at = camera_->transform().position();
    const bool inside = at.z > -14.0f && at.z < -4.0f && at.y < 7.5f + 0.3f;
    EXPECT_FALSE(inside) << at.x << " " << at.y << " " << at.z;
}

// A car that sinks through the road or falls off its side: the camera never comes into the car
// on its way down, nor dives under the road after it, and once the car is back on the road (a
// new car at the checkpoint) it frames it as before.
TEST_P(FollowCameraFramingTest, AfterAFallTheCameraKeepsItsDistanceUntilTheCarIsBack) {
    struct Fall {
        const char* what;
        float x;
    };
    for (const Fall fall : {Fall{"through the road", 0.0f}, Fall{"off the left side", -3.4f}}) {
        SCOPED_TRACE(fall.what);
        car_->transform().SetPosition({0, 0.25f, 0});
        Target();
        Frames(30);
        for (int i = 1; i <= 90; ++i) {
            const float t = static_cast<float>(i) / 60.0f;
            car_->transform().SetPosition({fall.x, -0.9f - 4.9f * t * t, 0.1f * i});
            Frames(1);
            const Vector3 at = camera_->transform().position();
            ASSERT_GT(glm::distance(at, car_->transform().position()), rig_->minReach)
                << "frame " << i;
            ASSERT_FALSE(std::abs(at.x) < 3.0f + 0.3f && at.y < 0.3f && at.y > -0.8f)
                << "inside the road at frame " << i;
        }
        // Back: a new car at the checkpoint.
        engine::GameObject* back = world_->CreateGameObject("Car Again");
        back->transform().SetPosition({0, 0.25f, 20});
        rig_->Follow = &back->transform();
        rig_->LookAt = &back->transform();
        Frames(180);
        EXPECT_FALSE(rig_->holding());
        EXPECT_NEAR(glm::distance(camera_->transform().position(), rig_->DesiredPosition()), 0.0f,
                    0.05f);
        world_->Destroy(back);
        Frames(1);
    }
}

// A taller phone sees as much across as a 9:16 one, more above and below instead: what is just
// inside the sides of a 9:16 view is inside on every shape, and 9:16 keeps its authored view.
TEST_P(FollowCameraFramingTest, TallerPhonesKeepTheWidthOfTheView) {
    Target();
    Frames(1);
    const float across =
        2.0f *
        std::atan(std::tan(0.5f * camera_->fieldOfView * engine::kDeg2Rad) * camera_->aspect()) *
        engine::kRad2Deg;
    EXPECT_GE(across, 32.6f - 0.01f);
    if (GetParam() == 16) {
        EXPECT_FLOAT_EQ(camera_->fieldOfView, 55.0f);
    } else {
        EXPECT_GT(camera_->fieldOfView, 55.0f);
    }
    // Posts 5 units either side of the car, 15 ahead of it: both on screen.
    const float width = static_cast<float>(engine::Screen::Of(*world_).width());
    for (float side : {-5.0f, 5.0f}) {
        const Vector3 p =
            camera_->WorldToScreenPoint(car_->transform().position() + Vector3(side, 0.0f, 15.0f));
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GT(p.x, 0.0f) << side;
        EXPECT_LT(p.x, width) << side;
    }
    // Without the setting the camera's view goes back to the authored one.
    rig_->minHorizontalFieldOfView = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 55.0f);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, FollowCameraFramingTest, ::testing::Values(16, 18, 21),
                         [](const auto& info) { return "9x" + std::to_string(info.param); });

}  // namespace
