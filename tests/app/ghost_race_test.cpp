// A level that starts with a ghost: a car of the player's template in the ghost material follows
// the ghost's poses, with nothing that collides or races.

#include <gtest/gtest.h>

#include <memory>

#include "app_world.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/race/game_controller.hpp"
#include "game/race/ghost_race.hpp"

namespace {

// Each test calls Start first: until then no scene is loaded and race_ is null. gtest builds a new
// fixture for each test, so the two tests share no world.
class GhostRaceTest : public ::testing::Test {
protected:
    void Start(bool withGhost) {
        if (withGhost) {
            // Eleven poses 0.2 s apart span 10 * 0.2 = 2.0 s, which matches finishTime. z grows by
            // 1 per pose, so the ghost moves at 5 units a second and a wrong time shows up as a
            // wrong z.
            GhostRun ghost;
            ghost.level = "level_01";
            ghost.finishTime = 2.0f;
            ghost.interval = 0.2f;
            for (int i = 0; i <= 10; ++i)
                ghost.poses.push_back({{0.0f, 1.0f, static_cast<float>(i)}, {1, 0, 0, 0}});
            ghost.Save(app_.data() / GhostRun::FileNameFor("level_01"));
        }
        // The ghost file and the storage path are both in place before the scene loads, so a
        // lookup made during loading already finds them.
        engine::Device::Of(app_.world()).SetPersistentDataPath(app_.data());
        // LoadScene returns something that tests true on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(app_.world().LoadScene("scenes/levels/level_01.json"));
        app_.Frames(3);
        race_ = app_.world().FindObjectOfType<GhostRace>();
        ASSERT_NE(race_, nullptr);
    }

    apptest::AppWorld app_{"ghost_race"};
    GhostRace* race_ = nullptr;
};

TEST_F(GhostRaceTest, TheGhostCarFollowsTheRunInTheGhostMaterialAndNothingRacesOrHitsIt) {
    Start(true);
    ASSERT_TRUE(race_->hasGhost());
    engine::GameObject* ghost = race_->ghostCar();
    ASSERT_NE(ghost, nullptr);
    int renderers = 0;
    // Walks the ghost car's whole hierarchy with an explicit stack, the root included, so a
    // collider or controller on a nested part is caught too.
    std::vector<engine::GameObject*> parts{ghost};
    while (!parts.empty()) {
        engine::GameObject* part = parts.back();
        parts.pop_back();
        EXPECT_EQ(part->GetComponent<engine::Collider>(), nullptr) << part->name();
        EXPECT_EQ(part->GetComponent<engine::Rigidbody>(), nullptr) << part->name();
        EXPECT_EQ(part->GetComponent<CarController>(), nullptr) << part->name();
        if (auto* r = part->GetComponent<engine::MeshRenderer>()) {
            ++renderers;
            EXPECT_EQ(r->sharedMaterial, race_->ghostMaterial);
            EXPECT_TRUE(r->drawnMesh());
        }
        for (size_t i = 0; i < part->childCount(); ++i)
            parts.push_back(part->child(i));
    }
    EXPECT_GE(renderers, 4);
    // The comparison in the walk would also hold if both materials were null; this rules that out.
    ASSERT_TRUE(race_->ghostMaterial);
    EXPECT_TRUE(race_->ghostMaterial->transparent);
    EXPECT_LT(race_->ghostMaterial->color.a, 1.0f);

    // The race counts the same cars as without a ghost: the player's and the bots'.
    const size_t cars = app_.world().FindObjectsOfType<CarController>().size();
    // The run starts with the race, once the first touch and the countdown are over.
    GameActions::OnTutorialCompleted.Raise();
    const GameController* controller = app_.world().FindObjectOfType<GameController>();
    ASSERT_NE(controller, nullptr);
    // Stops at the first frame that reports the start, and gives up after 600 frames, 10 s at 1/60
    // s each.
    for (int i = 0; i < 600 && !controller->raceStarted; ++i)
        app_.world().Frame();
    ASSERT_TRUE(controller->raceStarted);
    EXPECT_EQ(race_->raceTime(), 0.0f) << "no race time before the countdown ends";
    // 60 frames of 1/60 s make about 1 s, hence the bound of 0.9 below.
    for (int i = 0; i < 60; ++i)
        app_.world().Frame();
    const float t = race_->raceTime();
    EXPECT_GT(t, 0.9f);
    // No frame runs between reading t and this check, so car and recording are compared at the
    // same moment.
    EXPECT_NEAR(ghost->transform().position().z, race_->ghost().PoseAt(t).position.z, 1e-4f);
    EXPECT_EQ(app_.world().FindObjectsOfType<CarController>().size(), cars);
}

TEST_F(GhostRaceTest, ALevelWithoutAGhostHasNoGhostCar) {
    Start(false);
    EXPECT_FALSE(race_->hasGhost());
    EXPECT_EQ(race_->ghostCar(), nullptr);
    // The search by name would also find a ghost car that race_ does not hold.
    EXPECT_EQ(app_.world().Find("Ghost Car"), nullptr);
}

}  // namespace
