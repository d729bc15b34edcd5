// The turn rotator: turn points taken nearest first, the first turn at start, later ones within
// reach (equality included), one advance per physics step, and scenes without turn points.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "game/hazards/turn_point.hpp"
#include "game/hazards/turn_rotator.hpp"
#include "hazards_test_support.hpp"
#include "support/near.hpp"

namespace hazardstest {
namespace {

using engine::Json;
using engine::Quaternion;
using engine::Vector3;

using test::SameRotation;

// Turns are composed step by step in floats: a few hundredths of a degree apart is the same turn.
constexpr float kTurnDegrees = 0.16f;

Quaternion Yaw(float degrees) {
    return engine::AngleAxis(degrees, engine::kVectorUp);
}

struct TurnPlace {
    Vector3 at;
    Vector3 angles;
};

class TurnRotatorTest : public HazardsWorld {
protected:
    // A level with a runner at the origin whose rotator turns "Target", and the turn points
    // in the order given, which is the order the scene search finds them; started by one step.
    void Level(const std::vector<TurnPlace>& turns, float offset = 10.0f) {
        Json objects = Json::array();
        objects.push_back({{"@id", "target"}, {"name", "Target"}});
        objects.push_back({{"name", "Runner"},
                           {"components",
                            {{{"type", "TurnRotator"},
                              {"TargetToRotate", "@target"},
                              {"DistanceOffset", offset}}}}});
        for (size_t i = 0; i < turns.size(); ++i) {
            const TurnPlace& t = turns[i];
            objects.push_back({{"name", "Turn " + std::to_string(i)},
                               {"transform", {{"position", {t.at.x, t.at.y, t.at.z}}}},
                               {"components",
                                {{{"type", "TurnPoint"},
                                  {"TurnAngles", {t.angles.x, t.angles.y, t.angles.z}}}}}});
        }
        Write("scenes/turns.json", Json{{"objects", objects}}.dump());
        ASSERT_TRUE(world->LoadScene("scenes/turns.json").ok());
        runner = &world->Find("Runner")->transform();
        target = &world->Find("Target")->transform();
        rotator = runner->GetComponent<TurnRotator>();
        Steps(1);
    }
    std::string NextName() const {
        return rotator->Next() ? rotator->Next()->gameObject().name() : "none";
    }

    engine::Transform* runner = nullptr;
    engine::Transform* target = nullptr;
    TurnRotator* rotator = nullptr;
};

TEST_F(TurnRotatorTest, TurnsAddUpAsTheRunnerPassesThem) {
    Level({{{0, 0, 0}, {0, 90, 0}}, {{0, 0, 30}, {0, -45, 0}}, {{0, 0, 60}, {0, 10, 0}}});
    EXPECT_TRUE(
        SameRotation(target->rotation(), Yaw(90), kTurnDegrees));  // the first turn at start
    EXPECT_EQ(NextName(), "Turn 1");

    struct Stage {
        float z;
        float yaw;
        const char* next;
    };
    const Stage stages[] = {
        {19.0f, 90.0f, "Turn 1"},  // 11 units short: not yet
        {20.5f, 45.0f, "Turn 2"},  // within 10 of the second point
        {40.0f, 45.0f, "Turn 2"},  // 20 short of the third
        {50.5f, 55.0f, "none"},    // within 10 of the third
        {200.0f, 55.0f, "none"},   // nothing left to watch
        {0.0f, 55.0f, "none"},     // and coming back changes nothing
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.z);
        runner->SetPosition({0, 0, s.z});
        Steps(1);
        EXPECT_TRUE(SameRotation(target->rotation(), Yaw(s.yaw), kTurnDegrees));
        EXPECT_EQ(NextName(), s.next);
    }
}

TEST_F(TurnRotatorTest, OrderIsByDistanceAtStartNotBySceneOrder) {
    // Written far first; the nearest is applied at start, whatever the order in the file.
    Level({{{0, 0, 50}, {0, 30, 0}}, {{0, 0, 25}, {0, 20, 0}}, {{0, 0, 2}, {0, 10, 0}}});
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(10), kTurnDegrees));
    EXPECT_EQ(NextName(), "Turn 1");
    ASSERT_EQ(rotator->Turns.size(), 3u);
    EXPECT_EQ(rotator->Turns[0]->gameObject().name(), "Turn 2");
    EXPECT_EQ(rotator->Turns[2]->gameObject().name(), "Turn 0");
}

TEST_F(TurnRotatorTest, EqualDistancesKeepTheSearchOrder) {
    Level({{{0, 0, 0}, {0, 0, 0}}, {{20, 0, 0}, {0, 5, 0}}, {{-20, 0, 0}, {0, 7, 0}}});
    ASSERT_EQ(rotator->Turns.size(), 3u);
    EXPECT_EQ(rotator->Turns[1]->gameObject().name(), "Turn 1");
    EXPECT_EQ(rotator->Turns[2]->gameObject().name(), "Turn 2");
}

TEST_F(TurnRotatorTest, ExactlyTheOffsetAwayTriggers) {
    Level({{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 30}, {0, 90, 0}}});
    runner->SetPosition({0, 0, 19.99f});
    Steps(1);
    EXPECT_EQ(NextName(), "Turn 1");
    EXPECT_NEAR(rotator->DistanceLeft, 10.01f, 1e-4f);
    runner->SetPosition({0, 0, 20.0f});
    Steps(1);
    EXPECT_FLOAT_EQ(rotator->DistanceLeft, 10.0f);
    EXPECT_EQ(NextName(), "none");
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(90), kTurnDegrees));
}

TEST_F(TurnRotatorTest, OneAdvancePerPhysicsStep) {
    // All three within reach from the start.
    Level({{{0, 0, 0}, {0, 10, 0}}, {{0, 0, 3}, {0, 20, 0}}, {{0, 0, 6}, {0, 40, 0}}});
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(10), kTurnDegrees));
    Steps(1);
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(30), kTurnDegrees));
    EXPECT_EQ(NextName(), "Turn 2");
    Steps(1);
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(70), kTurnDegrees));
    EXPECT_EQ(NextName(), "none");
    Steps(5);
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(70), kTurnDegrees));
}

TEST_F(TurnRotatorTest, TurnsAreInWorldAxesInTheEnginesEulerOrder) {
    // A yaw, then a pitch about world x on top of it.
    Level({{{0, 0, 0}, {0, 90, 0}}, {{0, 0, 5}, {30, 0, 0}}});
    Steps(1);
    const Quaternion expected = engine::AngleAxis(30, engine::kVectorRight) * Yaw(90);
    EXPECT_TRUE(SameRotation(target->rotation(), expected, kTurnDegrees));
}

TEST_F(TurnRotatorTest, FewTurnPoints) {
    Level({});
    EXPECT_TRUE(SameRotation(target->rotation(), engine::kQuaternionIdentity, kTurnDegrees));
    EXPECT_EQ(NextName(), "none");
    EXPECT_TRUE(rotator->Turns.empty());
    Steps(3);
    EXPECT_TRUE(SameRotation(target->rotation(), engine::kQuaternionIdentity, kTurnDegrees));
}

TEST_F(TurnRotatorTest, ASingleTurnPointIsAppliedAtStartOnly) {
    Level({{{0, 0, 40}, {0, -30, 0}}});
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(-30), kTurnDegrees));
    EXPECT_EQ(NextName(), "none");
    runner->SetPosition({0, 0, 40});
    Steps(3);
    EXPECT_TRUE(SameRotation(target->rotation(), Yaw(-30), kTurnDegrees));
}

}  // namespace
}  // namespace hazardstest
