// The camera's heading comes from the followed car's line, looked along a little ahead of the
// car's place on it; the car's own turning and spinning play no part.

#include "game/car/camera_track_heading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_fixture.hpp"
#include "engine/path/track_path.hpp"
#include "engine/rig/follow_camera.hpp"
#include "game/foundation/spawn.hpp"

namespace {

using engine::Vector3;

// The 6.0f passed below is the look-ahead, measured along the line from the point nearest the car.
// At (0, 0, 7) on the corner line, 3 units are left on the +z stretch and 3 fall on the +x
// stretch, so the two directions weigh the same and the heading is 45. From (0, 0, 2) the
// look-ahead ends at z = 8, short of the bend, and the heading stays 0.
TEST(CameraTrackHeadingAlong, TheLinesHeadingALittleAheadOfTheNearestPoint) {
    const std::vector<Vector3> straight{{0, 0, 0}, {0, 0, 20}};
    // Headings count from +z towards +x, so this line gives atan2(10, 17.320508) = 30 degrees.
    const std::vector<Vector3> slanted{{0, 0, 0}, {10, 0, 17.320508f}};
    // Up +z for 10, then along +x for 10.
    const std::vector<Vector3> corner{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    struct Case {
        const char* what;
        const std::vector<Vector3>* line;
        Vector3 at;
        float heading;
    };
    const Case cases[] = {
        {"along +z", &straight, {0.5f, 3, 4}, 0.0f},
        {"a line 30 degrees towards +x", &slanted, {1, 0, 4}, 30.0f},
        {"before the corner, all ahead still +z", &corner, {0, 0, 2}, 0.0f},
        {"into the corner: half and half", &corner, {0, 0, 7}, 45.0f},
        {"past the corner, off to the side", &corner, {5, 0, 10.8f}, 90.0f},
        {"beyond the end: the last stretch", &corner, {14, 0, 10}, 90.0f},
        {"behind the start: the first stretch", &corner, {0, 0, -5}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects -999, so a call that returns true without writing the heading fails the
        // comparison.
        float heading = -999.0f;
        ASSERT_TRUE(CameraTrackHeading::HeadingAlong(*c.line, c.at, 6.0f, heading));
        EXPECT_NEAR(heading, c.heading, 0.01f);
    }
    float heading = 0.0f;
    // A single point or an empty line has no direction, which is reported by returning false.
    EXPECT_FALSE(CameraTrackHeading::HeadingAlong({{1, 0, 1}}, {0, 0, 0}, 6.0f, heading));
    EXPECT_FALSE(CameraTrackHeading::HeadingAlong({}, {0, 0, 0}, 6.0f, heading));
}

class CameraTrackHeadingTest : public ::testing::Test, public cartest::CarWorld {
protected:
    // A camera rig in its Heading space with the heading component beside it.
    CameraTrackHeading& Rig() {
        // The object stays inactive while it is put together, so both components are enabled at
        // once, with the rig present and already in its Heading space.
        engine::GameObject* o = world->CreateGameObject("Camera");
        o->SetActive(false);
        rig_ = o->AddComponent<engine::FollowCamera>();
        rig_->offsetSpace = engine::FollowOffsetSpace::Heading;
        auto* heading = o->AddComponent<CameraTrackHeading>();
        o->SetActive(true);
        return *heading;
    }
    // A spawn point whose line runs straight from `from` to `to`.
    Spawn& SpawnOn(const Vector3& from, const Vector3& to) {
        engine::GameObject* line = world->CreateGameObject("Line");
        auto* path = line->AddComponent<engine::TrackPath>();
        path->spacing = 1.0f;
        // The inner points lie at one third and two thirds of the way, so all four are evenly
        // spaced on one straight line and the expected heading is simply that of to - from.
        path->controlPoints = {from, from + (to - from) / 3.0f, from + (to - from) * (2.0f / 3.0f),
                               to};
        engine::GameObject* o = world->CreateGameObject("Spawn");
        auto* spawn = o->AddComponent<Spawn>();
        spawn->AssignedPath = path;
        return *spawn;
    }
    // Null until Rig() has run, so each test calls Rig() before using it.
    engine::FollowCamera* rig_ = nullptr;
};

TEST_F(CameraTrackHeadingTest, TheRigTurnsToTheLineAndASpinningCarDoesNotSwingIt) {
    Rig();
    Ground({0, -0.5f, 0}, {80, 1, 80});
    CarController& car = Car({0, 0.3f, 2});
    car.SetSpawnPoint(&SpawnOn({0, 0, 0}, {20, 0, 34.641016f}));  // 30 degrees towards +x
    rig_->Follow = &car.transform();
    Steps(1);
    EXPECT_NEAR(rig_->targetHeading(), 30.0f, 0.01f);
    // The yaw jumps 37 degrees a frame, reaching 1073 in the last one, nearly three full turns. A
    // heading that took in even a little of the car's own rotation would leave the 0.01 degree
    // tolerance.
    for (int i = 0; i < 30; ++i) {
        car.transform().SetEulerAngles({0.0f, 37.0f * static_cast<float>(i), 0.0f});
        Steps(1);
        EXPECT_NEAR(rig_->targetHeading(), 30.0f, 0.01f) << "frame " << i;
    }
}

TEST_F(CameraTrackHeadingTest, WithoutALineTheHeadingIsLeftAlone) {
    Rig();
    CarController& car = Car({0, 1, 0});
    rig_->Follow = &car.transform();
    // 12 is neither the default nor the heading of a line here, so a write by the component in
    // either half of the test would show.
    rig_->SetHeading(12.0f);
    Steps(3);  // no spawn point
    EXPECT_FLOAT_EQ(rig_->targetHeading(), 12.0f);
    engine::GameObject* o = world->CreateGameObject("Spawn");
    car.SetSpawnPoint(o->AddComponent<Spawn>());  // a spawn point without a line
    Steps(3);
    EXPECT_FLOAT_EQ(rig_->targetHeading(), 12.0f);
}

}  // namespace
