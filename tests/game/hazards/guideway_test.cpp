// Guideways: cumulative lengths and points along open and closed lines, placement through the
// object's transform; walkers: the three end behaviours, smoothing, scaled guideways, start state
// and direction changes.

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "game/hazards/guideway.hpp"
#include "game/hazards/guideway_walker.hpp"
#include "hazards_test_support.hpp"

namespace hazardstest {
namespace {

using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::FloatEq;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GuidewayTest : public HazardsWorld {
protected:
    Guideway& Line(std::vector<Vector3> points, bool closed = false,
                   const Vector3& at = {0, 0, 0}) {
        engine::GameObject& o = Object("Rail", at);
        o.SetActive(false);
        auto* g = o.AddComponent<Guideway>();
        g->points = std::move(points);
        g->closedLoop = closed;
        o.SetActive(true);  // wakes: lengths are built
        return *g;
    }
    // The examples' corner line: 3 units along x, then 4 along z.
    Guideway& Corner(bool closed = false) {
        return Line({{0, 0, 0}, {3, 0, 0}, {3, 0, 4}}, closed);
    }
};

TEST_F(GuidewayTest, OpenLineLengthsAndPoints) {
    Guideway& g = Corner();
    EXPECT_THAT(g.Distances(), ElementsAre(0.0f, 3.0f, 7.0f));
    EXPECT_FLOAT_EQ(g.MaxDistance(), 7.0f);
    EXPECT_EQ(g.PointsCount(), 3);
    struct Case {
        float distance;
        Vector3 point;
    };
    const Case cases[] = {
        {5.0f, {3, 0, 2}},                         // inside the second segment
        {3.0f, {3, 0, 0}},                         // a corner's length ends the segment before it
        {0.0f, {0, 0, 0}},    {-1.0f, {0, 0, 0}},  // before the start: the first point
        {7.0f, {3, 0, 4}},    {9.0f, {3, 0, 4}},   // beyond the end: the last point
        {1.5f, {1.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(g.GetPointAtDistance(c.distance), c.point);
    }
    ExpectNear(g.GetPointAtPercent(0.5f), {3, 0, 0.5f});  // 3.5 units along
    ExpectNear(g.StartPoint(), {0, 0, 0});
    ExpectNear(g.EndPoint(), {3, 0, 4});
}

TEST_F(GuidewayTest, ClosedLineAddsTheWayBack) {
    Guideway& g = Corner(true);
    EXPECT_THAT(g.Distances(), ElementsAre(0.0f, 3.0f, 7.0f, 12.0f));
    EXPECT_FLOAT_EQ(g.MaxDistance(), 12.0f);
    ExpectNear(g.GetPointAtDistance(9.5f), {1.5f, 0, 2});
    ExpectNear(g.GetPointAtDistance(12.0f), {0, 0, 0});
    ExpectNear(g.GetPointAtDistance(20.0f), {0, 0, 0});  // beyond the end: the first point again
    ExpectNear(g.GetPointAtDistance(5.0f), {3, 0, 2});
    ExpectNear(g.EndPoint(), {3, 0, 4});  // the last authored point, not the first
}

TEST_F(GuidewayTest, SinglePointAlwaysAnswersThatPoint) {
    for (bool closed : {false, true}) {
        Guideway& g = Line({{1, 2, 3}}, closed, {10, 0, 0});
        EXPECT_FLOAT_EQ(g.MaxDistance(), 0.0f);
        for (float d : {-1.0f, 0.0f, 0.5f, 4.0f})
            ExpectNear(g.GetPointAtDistance(d), {11, 2, 3});
    }
}

TEST_F(GuidewayTest, BisectionFindsTheRightSegmentOnLongLines) {
    // Ten unit steps along x, then a turn: every distance lands on its own segment.
    std::vector<Vector3> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    points.emplace_back(10, 0, 5);
    Guideway& g = Line(points);
    EXPECT_FLOAT_EQ(g.MaxDistance(), 15.0f);
    for (float d = 0.25f; d < 10.0f; d += 0.5f)
        ExpectNear(g.GetPointAtDistance(d), {d, 0, 0});
    ExpectNear(g.GetPointAtDistance(12.0f), {10, 0, 2});
}

TEST_F(GuidewayTest, PointsFollowTheObjectsPlacementButLengthsStayLocal) {
    Guideway& g = Corner();
    g.transform().SetPosition({1, 2, 3});
    g.transform().SetEulerAngles({0, 90, 0});
    g.transform().SetLocalScale(Vector3(2.0f));
    EXPECT_FLOAT_EQ(g.MaxDistance(), 7.0f);
    // Local (3, 0, 2), scaled to (6, 0, 4), turned +z towards +x: (4, 0, -6).
    ExpectNear(g.GetPointAtDistance(5.0f), Vector3(1, 2, 3) + Vector3(4, 0, -6), 1e-4f);
}

TEST_F(GuidewayTest, EditedPointsCountOnlyAfterRecalculating) {
    Guideway& g = Corner();
    g.points.emplace_back(3, 0, 10);
    EXPECT_FLOAT_EQ(g.MaxDistance(), 7.0f);
    g.CalculateDistances();
    EXPECT_FLOAT_EQ(g.MaxDistance(), 13.0f);
    g.Reset();
    EXPECT_THAT(g.points, ElementsAre(Vector3(0, 0, 0), Vector3(0, 1, 0)));
    EXPECT_FLOAT_EQ(g.MaxDistance(), 1.0f);
}

// ---------------------------------------------------------------- walkers

class WalkerTest : public GuidewayTest {
protected:
    // A kinematic platform on the guideway, created and not yet started; `moved` counts its
    // WalkerMoved reports.
    GuidewayWalker& NewWalker(Guideway* g, WalkerMoveType type, float speed,
                              WalkerMoveDirection direction = WalkerMoveDirection::Forward,
                              float start = 0.0f, bool smoothing = false) {
        engine::GameObject& o = Object("Platform", {0, -5, 0});
        o.SetActive(false);
        o.AddComponent<engine::BoxCollider>();
        o.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* w = o.AddComponent<GuidewayWalker>();
        w->guideway = g;
        w->moveType = type;
        w->speed = speed;
        w->startMoveDirection = direction;
        w->startPosition = start;
        w->moveSmoothing = smoothing;
        w->RegisterWalkerMoved([this] { ++moved; });
        o.SetActive(true);
        return *w;
    }
    // The same, after the frame in which it started (placed at its start, not moved yet: the
    // physics step of that frame ran before Start).
    GuidewayWalker& Walker(Guideway* g, WalkerMoveType type, float speed,
                           WalkerMoveDirection direction = WalkerMoveDirection::Forward,
                           float start = 0.0f, bool smoothing = false) {
        GuidewayWalker& w = NewWalker(g, type, speed, direction, start, smoothing);
        Steps(1);
        EXPECT_EQ(moved, 0);
        return w;
    }
    Vector3 At(const GuidewayWalker& w) const { return w.transform().position(); }

    int moved = 0;
};

TEST_F(WalkerTest, StartsAtItsStartPositionWithItsStartDirection) {
    Guideway& g = Line({{0, 0, 0}, {10, 0, 0}});
    GuidewayWalker& w =
        NewWalker(&g, WalkerMoveType::OneShot, 1.0f, WalkerMoveDirection::Backwards, 0.25f);
    w.StopMove();  // before Start, which sets the start direction
    Steps(1);
    EXPECT_EQ(w.MoveDirection(), -1);
    ExpectNear(At(w), {2.5f, 0, 0});
    EXPECT_EQ(moved, 0);
    Steps(1);
    // One step of 0.02 back, by the physics step.
    EXPECT_NEAR(w.DistTraveled(), 2.48f, 1e-5f);
    ExpectNear(At(w), {2.48f, 0, 0});
    EXPECT_EQ(moved, 1);
}

TEST_F(WalkerTest, ReverseTurnsAtTheEndAfterTwentyFiveSteps) {
    Guideway& g = Line({{0, 0, 0}, {0, 1, 0}});
    GuidewayWalker& w = Walker(&g, WalkerMoveType::Reverse, 2.0f);
    Steps(24);
    EXPECT_EQ(w.MoveDirection(), 1);
    EXPECT_NEAR(w.DistTraveled(), 0.96f, 1e-5f);
    Steps(1);
    EXPECT_EQ(w.MoveDirection(), -1);
    EXPECT_LE(w.DistTraveled(), 1.0f);  // clamped to the end
    EXPECT_NEAR(At(w).y, 1.0f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(w.DistTraveled(), 0.96f, 1e-5f);  // heading back
    Steps(24);
    EXPECT_EQ(w.MoveDirection(), 1);  // and turning again at the start
    EXPECT_GE(w.DistTraveled(), 0.0f);
    EXPECT_NEAR(At(w).y, 0.0f, 1e-4f);
}

TEST_F(WalkerTest, LoopJumpsBetweenTheEndsInOneStep) {
    Guideway& g = Line({{0, 0, 0}, {0, 0, 1}});
    GuidewayWalker& w = Walker(&g, WalkerMoveType::Loop, 2.0f);
    Steps(24);
    EXPECT_NEAR(At(w).z, 0.96f, 1e-5f);
    Steps(1);  // reaches the end: straight back to the start
    EXPECT_EQ(w.DistTraveled(), 0.0f);
    EXPECT_NEAR(At(w).z, 0.0f, 1e-6f);
    EXPECT_EQ(w.MoveDirection(), 1);

    // Backwards it jumps from the start to the end.
    w.MoveBackwards();
    Steps(1);  // 0 - 0.04 is within reach of the start
    EXPECT_FLOAT_EQ(w.DistTraveled(), 1.0f);
    EXPECT_NEAR(At(w).z, 1.0f, 1e-6f);
    Steps(1);
    EXPECT_NEAR(w.DistTraveled(), 0.96f, 1e-5f);
}

TEST_F(WalkerTest, OneShotRestsAtTheEndAndKeepsReporting) {
    Guideway& g = Line({{0, 0, 0}, {1, 0, 0}});
    GuidewayWalker& w = Walker(&g, WalkerMoveType::OneShot, 2.0f);
    Steps(30);
    EXPECT_FLOAT_EQ(w.DistTraveled(), 1.0f);
    EXPECT_EQ(w.MoveDirection(), 1);
    const int before = moved;
    Steps(10);
    EXPECT_EQ(moved, before + 10);  // one report per step, at rest
    ExpectNear(At(w), {1, 0, 0});
}

TEST_F(WalkerTest, DirectionChangesKeepTheDistance) {
    Guideway& g = Line({{0, 0, 0}, {10, 0, 0}});
    GuidewayWalker& w = Walker(&g, WalkerMoveType::OneShot, 1.0f);
    Steps(10);
    w.StopMove();
    const int before = moved;
    Steps(5);
    EXPECT_EQ(moved, before);  // stopped: no moves, no reports
    EXPECT_NEAR(w.DistTraveled(), 0.2f, 1e-5f);
    w.MoveBackwards();
    Steps(5);
    EXPECT_NEAR(w.DistTraveled(), 0.1f, 1e-5f);
    w.MoveForward();
    w.SetSpeed(5.0f);
    Steps(1);
    EXPECT_NEAR(w.DistTraveled(), 0.2f, 1e-5f);
    ExpectNear(w.WalkDirection(), {1, 0, 0});
}

TEST_F(WalkerTest, SmoothingEasesTowardsTheEndItHeadsFor) {
    Guideway& g = Line({{0, 0, 0}, {4, 0, 0}});
    GuidewayWalker& w =
        Walker(&g, WalkerMoveType::OneShot, 10.0f, WalkerMoveDirection::Forward, 0.5f, true);
    std::vector<float> steps;
    float last = 2.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        steps.push_back(w.DistTraveled() - last);
        last = w.DistTraveled();
    }
    EXPECT_NEAR(w.DistTraveled(), 4.0f, 1e-3f);
    // Eased: it speeds up, then slows down into the end, never overshooting.
    EXPECT_LT(steps.front(), steps[5]);
    EXPECT_LT(steps[40], steps[5]);
    for (float s : steps)
        EXPECT_GE(s, -1e-6f);

    w.MoveBackwards();
    Steps(150);
    EXPECT_NEAR(w.DistTraveled(), 0.0f, 1e-3f);
    ExpectNear(At(w), {0, 0, 0}, 1e-3f);
}

TEST_F(WalkerTest, SmoothingIsCappedBySpeed) {
    Guideway& g = Line({{0, 0, 0}, {100, 0, 0}});
    GuidewayWalker& w =
        Walker(&g, WalkerMoveType::OneShot, 1.0f, WalkerMoveDirection::Forward, 0.0f, true);
    float last = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        EXPECT_LE(w.DistTraveled() - last, 1.0f * dt() + 1e-5f) << "step " << i;
        last = w.DistTraveled();
    }
    EXPECT_GT(last, 0.5f);
}

TEST_F(WalkerTest, ScaledGuidewayDoublesTheWorldStep) {
    Guideway& plain = Line({{0, 0, 0}, {10, 0, 0}});
    Guideway& scaled = Line({{0, 0, 0}, {10, 0, 0}}, false, {0, 0, 5});
    scaled.transform().SetLocalScale(Vector3(2.0f));
    GuidewayWalker& a = NewWalker(&plain, WalkerMoveType::OneShot, 1.0f);
    GuidewayWalker& b = NewWalker(&scaled, WalkerMoveType::OneShot, 1.0f);
    Steps(1);
    const float startA = At(a).x, startB = At(b).x;
    Steps(10);
    EXPECT_NEAR(At(a).x - startA, 0.2f, 1e-5f);
    EXPECT_NEAR(At(b).x - startB, 0.4f, 1e-5f);
    // Speed and length stay in the guideway's own units.
    EXPECT_FLOAT_EQ(a.DistTraveled(), b.DistTraveled());
    EXPECT_FLOAT_EQ(scaled.MaxDistance(), 10.0f);
}

TEST_F(WalkerTest, PlatformCarriesABodyStandingOnIt) {
    Guideway& g = Line({{0, 0, 0}, {0, 0, 20}});
    GuidewayWalker& w = Walker(&g, WalkerMoveType::OneShot, 2.0f);
    w.gameObject().GetComponent<engine::BoxCollider>()->SetSize({4, 0.5f, 4});
    engine::Rigidbody& box = Body("Crate", {0, 0.76f, 0}, 0, true);
    Steps(100);  // two seconds: four units
    EXPECT_NEAR(At(w).z, 4.0f, 1e-4f);
    EXPECT_GT(box.position().z, 2.0f);  // taken along by friction, not left behind
    EXPECT_GT(box.position().y, 0.3f);  // still on top
}

TEST_F(WalkerTest, WithoutAGuidewayNothingHappens) {
    GuidewayWalker& w = Walker(nullptr, WalkerMoveType::Loop, 3.0f);
    const Vector3 at = At(w);
    Steps(10);
    EXPECT_FALSE(w.IsWalking());
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(At(w), at);
    EXPECT_EQ(w.WalkDirection(), Vector3(0.0f));
}

}  // namespace
}  // namespace hazardstest
