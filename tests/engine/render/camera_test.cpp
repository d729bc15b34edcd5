// The camera's projection both ways, and rays against planes.

#include <gtest/gtest.h>

#include "engine/device/screen.hpp"
#include "engine/render/camera.hpp"
#include "render_test_support.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;

// Checks the camera's conversions between screen and world, which camera it picks as main, and how
// rays meet a plane. The projection tests fix the screen's size first, because pixel coordinates
// only mean something against it, then place a camera by position and look-at target. One test
// follows rays out of the screen and another brings points on them back to the same pixels. The
// plane test needs no world.
TEST(CameraProjection, ScreenCentreLooksForwardAndCornersSpanTheFieldOfView) {
    render_test::TestWorld w;
    engine::Screen::Of(*w).SetSize(540, 960);
    engine::GameObject& go = render_test::AddCamera(*w, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 10.0f});
    auto* cam = go.GetComponent<engine::Camera>();
    const engine::Ray centre = cam->ScreenPointToRay({270.0f, 480.0f});
    EXPECT_NEAR(glm::distance(centre.direction, Vector3(0, 0, 1)), 0.0f, 1e-4f);
    // The ray starts on the near plane, not at the eye at z = 3.
    EXPECT_NEAR(centre.origin.z, 3.0f + cam->nearClipPlane, 1e-3f);
    // The top edge of the screen is half the vertical field of view up.
    const engine::Ray top = cam->ScreenPointToRay({270.0f, 960.0f});
    EXPECT_NEAR(engine::Angle(top.direction, Vector3(0, 0, 1)), cam->fieldOfView / 2.0f, 0.05f);
    EXPECT_GT(top.direction.y, 0.0f);
    // The right edge is to +x: screens are not mirrored.
    const engine::Ray right = cam->ScreenPointToRay({540.0f, 480.0f});
    EXPECT_GT(right.direction.x, 0.0f);
}

TEST(CameraProjection, WorldToScreenUndoesScreenToRay) {
    render_test::TestWorld w;
    engine::Screen::Of(*w).SetSize(1080, 1920);
    engine::GameObject& go = render_test::AddCamera(*w, {0.0f, 6.0f, -9.0f}, {0.0f, 0.0f, 2.0f});
    auto* cam = go.GetComponent<engine::Camera>();
    for (const Vector2 p :
         {Vector2(10, 20), Vector2(540, 960), Vector2(1000, 1800), Vector2(77, 1500)}) {
        const engine::Ray ray = cam->ScreenPointToRay(p);
        // Any distance along the ray must come back to the same pixel, so 12 is arbitrary.
        const Vector3 s = cam->WorldToScreenPoint(ray.GetPoint(12.0f));
        EXPECT_NEAR(s.x, p.x, 0.05f);
        EXPECT_NEAR(s.y, p.y, 0.05f);
        EXPECT_GT(s.z, 0.0f);
    }
    EXPECT_LT(cam->WorldToScreenPoint({0.0f, 6.0f, -20.0f}).z, 0.0f) << "behind the camera";
}

// The tagged camera is added second, so creation order alone cannot make it win, and deactivating
// it hands the role back to the first.
TEST(CameraProjection, MainIsTheTaggedCameraElseTheFirst) {
    render_test::TestWorld w;
    EXPECT_EQ(engine::Camera::main(*w), nullptr);
    engine::GameObject* plain = w->CreateGameObject("Plain");
    auto* first = plain->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(*w), first);
    engine::GameObject& tagged = render_test::AddCamera(*w, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(engine::Camera::main(*w), tagged.GetComponent<engine::Camera>());
    tagged.SetActive(false);
    EXPECT_EQ(engine::Camera::main(*w), first);
}

TEST(PlaneRaycast, HitsInFrontMissesBehindAndParallel) {
    // The normal comes first, then a point. The normal's length of 2 is scaled out, leaving the
    // plane y = 1, so a ray straight down from y = 5 travels 4.
    const engine::Plane ground({0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    float enter = -1.0f;
    EXPECT_TRUE(ground.Raycast(engine::Ray({0, 5, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 4.0f);
    EXPECT_TRUE(ground.Raycast(engine::Ray({0, 3, 0}, {0, -1, 1}), enter));
    // The ray drops 2 while moving 2 along z, so the distance is sqrt(4 + 4). That holds because
    // the ray's direction is normalised.
    EXPECT_NEAR(enter, std::sqrt(8.0f), 1e-5f);
    EXPECT_FALSE(ground.Raycast(engine::Ray({0, 5, 0}, {0, 1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, -4.0f);
    EXPECT_FALSE(ground.Raycast(engine::Ray({0, 5, 0}, {1, 0, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 0.0f);
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({3, 4, 5}), 3.0f);
}

}  // namespace
