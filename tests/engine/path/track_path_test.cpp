// The bezier path tool: vertex points evenly spaced along the curve, on the curve, in world
// coordinates that follow the object, and safe on authored data that makes no curve.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/path/register_path_types.hpp"
#include "engine/path/track_path.hpp"
#include "support/scratch_folder.hpp"

namespace {

using engine::Vector3;

// Handle length that makes a cubic segment follow a quarter circle.
constexpr float kCircleHandle = 0.5522847f;
constexpr float kPi = 3.14159265f;

// Evaluates the cubic Bernstein form directly: t = 0 gives p0 and t = 1 gives p1, while c1 and c2
// only pull the curve towards them. The S-curve test builds its reference samples from this, so
// its expectations do not come from the path's own sampling.
Vector3 Cubic(const Vector3& p0, const Vector3& c1, const Vector3& c2, const Vector3& p1, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p1;
}

// Control points of a full circle of radius r about the origin in the xz plane: four segments
// from +x round through +z, -x and -z.
std::vector<Vector3> CircleControls(float r) {
    // Handles scale with the radius, so r = 10 puts each one about 5.52 from its anchor.
    const float h = r * kCircleHandle;
    // The start point is not repeated at the end. Read as closed, the twelve points make four
    // segments, the last using the final two handles to return to the first point. Read as open,
    // they make three segments ending at (0, 0, -r), with those two handles left over.
    return {{r, 0, 0},  {r, 0, h},   {h, 0, r},   {0, 0, r},  {-h, 0, r}, {-r, 0, h},
            {-r, 0, 0}, {-r, 0, -h}, {-h, 0, -r}, {0, 0, -r}, {h, 0, -r}, {r, 0, -h}};
}

// Angle about the y axis in radians, from +x towards +z. It jumps from pi to -pi on passing -x, so
// subtracting neighbouring headings gives the turn only on an arc that does not cross there, such
// as the half circle from +x through +z to -x.
float Heading(const Vector3& p) {
    return std::atan2(p.z, p.x);
}

// Fixture giving each test its own registry, scratch asset folder and world. Paths are either
// built in code with NewPath or written as a scene with Write and loaded through the world.
class TrackPathTest : public ::testing::Test {
protected:
    // The types are registered before the world is built on the registry, so components can be
    // created by the time a test body runs.
    TrackPathTest() {
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPathTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = root_});
    }

    // Adds a new object on each call, so paths made in a loop exist side by side in the same
    // world. The fields are set after the component has been added, so the points have to come
    // from the values present at query time, not from those at creation. The world keeps the
    // component; callers only borrow the reference.
    engine::TrackPath& NewPath(std::vector<Vector3> controls, float spacing, bool closed = false) {
        auto* path = world_->CreateGameObject("Path")->AddComponent<engine::TrackPath>();
        path->controlPoints = std::move(controls);
        path->spacing = spacing;
        path->closed = closed;
        return *path;
    }
    // The path is relative to the scratch folder, which is also the world's assets root, so
    // LoadScene takes the same relative path.
    void Write(const std::string& path, const std::string& text) const {
        scratch_.Write(path, text);
    }

    // Declaration order matters: root_ refers into scratch_, and world_ comes last so that it is
    // destroyed before the registry and folder it was built with.
    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"path"};
    const std::filesystem::path& root_ = scratch_.path();
    std::unique_ptr<engine::World> world_;
};

// One spacing and the x of each point it should give on the line; the size of the list is also the
// expected point count.
struct LineCase {
    float spacing;
    std::vector<float> expectedX;
};

TEST_F(TrackPathTest, AStraightLineIsCutIntoEvenGapsFromEndToEnd) {
    // The handles bunch the curve's parameter near the start, so sampling by parameter instead of
    // by distance would crowd the points there.
    const std::vector<Vector3> line{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {10, 0, 0}};
    // The gap count is length over spacing, rounded to the nearest whole number but at least one,
    // and the gaps then share the length equally. For 2.6, 10 / 2.6 = 3.85 rounds to 4 gaps of
    // 2.5; for 25, 0.4 would round to 0, yet one gap remains.
    const LineCase cases[] = {
        {2.0f, {0, 2, 4, 6, 8, 10}},
        {3.0f, {0, 10.0f / 3, 20.0f / 3, 10}},  // 10 / 3 gaps round to 3, evened out
        {2.6f, {0, 2.5f, 5, 7.5f, 10}},
        {25.0f, {0, 10}},  // longer than the line: just its ends
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing);
        engine::TrackPath& path = NewPath(line, c.spacing);
        // Asserted rather than expected, because the loop below indexes by the expected count.
        ASSERT_EQ(path.NumPoints(), c.expectedX.size());
        ASSERT_EQ(path.GetPoints().size(), c.expectedX.size());
        for (size_t i = 0; i < c.expectedX.size(); ++i) {
            EXPECT_NEAR(glm::distance(path.GetPoint(i), Vector3(c.expectedX[i], 0, 0)), 0.0f, 1e-3f)
                << "point " << i;
            EXPECT_EQ(path.GetPoint(i), path.GetPoints()[i]);
        }
        // The ends are compared exactly, unlike the points between them, so rounding along the way
        // may not shift where the path starts or stops.
        EXPECT_EQ(path.GetPoint(0), Vector3(0, 0, 0));
        EXPECT_EQ(path.GetPoint(path.NumPoints() - 1), Vector3(10, 0, 0));
        EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    }
}

TEST_F(TrackPathTest, ACurvesPointsLieOnItWithEvenArcGaps) {
    // A half circle of radius 10 in two segments: each point's distance from the centre tells
    // whether it is on the curve, and the angle between neighbours gives the arc between them.
    const float r = 10.0f;
    const std::vector<Vector3> circle = CircleControls(r);
    // Two segments need 3 * 2 + 1 = 7 control points, since they share the anchor at +z.
    const std::vector<Vector3> half(circle.begin(), circle.begin() + 7);
    engine::TrackPath& path = NewPath(half, 1.0f);
    EXPECT_NEAR(path.Length(), kPi * r, 0.01f);
    ASSERT_EQ(path.NumPoints(), 32u) << "31 gaps of about 1 on a 31.4 long arc";
    const float gap = kPi * r / 31.0f;
    for (size_t i = 0; i < path.NumPoints(); ++i) {
        const Vector3 p = path.GetPoint(i);
        // A cubic with these handles strays from the true circle by about 0.03 % of the radius,
        // roughly 0.003 here, so the tolerance leaves a little room beyond the shape's own error.
        EXPECT_NEAR(glm::length(p), r, 0.005f) << "point " << i;
        EXPECT_EQ(p.y, 0.0f);
        if (i > 0) {
            // Arc length is angle times radius, which measures the gap along the curve rather than
            // the shorter chord between the points.
            const float arc = (Heading(p) - Heading(path.GetPoint(i - 1))) * r;
            EXPECT_NEAR(arc, gap, gap * 0.01f) << "gap before point " << i;
        }
    }
    EXPECT_NEAR(glm::distance(path.GetPoint(0), Vector3(r, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(path.GetPoints().back(), Vector3(-r, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(TrackPathTest, AnUnevenSCurvesPointsLieOnItWithNearEqualGaps) {
    // Two segments of very different length and bend, with a climb.
    const std::vector<Vector3> s{{0, 0, 0}, {0, 0, 12}, {8, 2, -3}, {8, 2, 6},
                                 {8, 2, 7}, {12, 4, 9}, {14, 0, 8}};
    engine::TrackPath& path = NewPath(s, 0.75f);
    // The test's own dense walk along the curve, with the distance travelled to each sample.
    std::vector<Vector3> dense;
    // Runs parallel to dense: travelled[k] is the summed chord length from the start up to
    // dense[k].
    std::vector<float> travelled;
    // Segment seg uses s[3 * seg] to s[3 * seg + 3], so s[3] ends the first and starts the second.
    // That joint is sampled twice, which adds a zero distance and leaves the totals unchanged.
    for (size_t seg = 0; seg < 2; ++seg) {
        for (int j = 0; j <= 20000; ++j) {
            const Vector3 p = Cubic(s[3 * seg], s[3 * seg + 1], s[3 * seg + 2], s[3 * seg + 3],
                                    static_cast<float>(j) / 20000.0f);
            travelled.push_back(dense.empty() ? 0.0f
                                              : travelled.back() + glm::distance(dense.back(), p));
            dense.push_back(p);
        }
    }
    ASSERT_GT(path.NumPoints(), 10u);
    EXPECT_NEAR(path.Length(), travelled.back(), 1e-3f);
    const float even = travelled.back() / static_cast<float>(path.NumPoints() - 1);
    // Rounding moves the gap count by at most half a gap, and that half spacing is spread over all
    // the gaps. With 20 gaps, each may differ from 0.75 by at most 0.375 / 20 = 0.019.
    EXPECT_NEAR(even, 0.75f, 0.75f / 2.0f / static_cast<float>(path.NumPoints() - 1) + 1e-4f)
        << "gaps rounded to fit the length";
    float previousArc = 0.0f;
    for (size_t i = 0; i < path.NumPoints(); ++i) {
        const Vector3 point = path.GetPoint(i);
        // Finds the closest dense sample by checking them all. Its distance shows whether the
        // point is on the curve, and its travelled value tells how far along the curve the point
        // lies.
        size_t nearest = 0;
        float gap = glm::distance(dense[0], point);
        for (size_t d = 1; d < dense.size(); ++d) {
            const float to = glm::distance(dense[d], point);
            if (to < gap) {
                gap = to;
                nearest = d;
            }
        }
        EXPECT_LT(gap, 2e-3f) << "point " << i << " is off the curve";
        if (i > 0) {
            EXPECT_NEAR(travelled[nearest] - previousArc, even, even * 0.01f)
                << "arc before point " << i;
        }
        previousArc = travelled[nearest];
    }
}

TEST_F(TrackPathTest, AClosedPathRunsRoundBackToItsStart) {
    const float r = 5.0f;
    engine::TrackPath& path = NewPath(CircleControls(r), 1.0f, /*closed=*/true);
    EXPECT_NEAR(path.Length(), 2.0f * kPi * r, 0.01f);
    // A length of 31.4 rounds to 31 gaps, and the start point is listed again at the end, giving
    // 32 points.
    ASSERT_EQ(path.NumPoints(), 32u);
    for (const Vector3& p : path.GetPoints())
        EXPECT_NEAR(glm::length(p), r, 0.005f);
    EXPECT_EQ(path.GetPoints().front(), Vector3(r, 0, 0));
    EXPECT_EQ(path.GetPoints().back(), Vector3(r, 0, 0));
    // The closing segment is sampled like the others: the last gap is as long as the first.
    const auto& p = path.GetPoints();
    EXPECT_NEAR(glm::distance(p[30], p[31]), glm::distance(p[0], p[1]), 0.01f);

    // Changing the flag on a path that was already sampled must take effect at the next query.
    // Three of the four quarter circles remain, hence 1.5 * pi * r.
    path.closed = false;
    EXPECT_NEAR(path.Length(), 1.5f * kPi * r, 0.01f) << "open, the loop stops at its last anchor";
    EXPECT_NEAR(glm::distance(path.GetPoints().back(), Vector3(0, 0, -r)), 0.0f, 1e-5f);
}

TEST_F(TrackPathTest, PointsAreInWorldCoordinatesAndFollowTheObject) {
    engine::GameObject* track = world_->CreateGameObject("Track");
    track->transform().SetPosition({5, 1, 0});
    track->transform().SetEulerAngles({0, 90, 0});  // local +x points along world -z
    engine::TrackPath& path = NewPath({{0, 0, 0}, {1, 0, 0}, {9, 0, 0}, {10, 0, 0}}, 5.0f);
    path.transform().SetParent(&track->transform(), false);
    path.transform().SetLocalPosition({0, 0, 2});  // two along the parent's forward: world +x

    ASSERT_EQ(path.NumPoints(), 3u);
    // The turn maps local +z to world +x, so the path starts at x = 5 + 2 = 7, and its ten units
    // of local +x run down world -z in steps of 5.
    const Vector3 expected[] = {{7, 1, 0}, {7, 1, -5}, {7, 1, -10}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(path.GetPoint(i), expected[i]), 0.0f, 1e-4f) << "point " << i;

    track->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::distance(path.GetPoint(2), Vector3(2, 0, -10)), 0.0f, 1e-4f)
        << "moving the parent moves the points";

    // Spacing is in world units: twice the size, twice the points' worth of length.
    track->transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(path.Length(), 20.0f, 1e-3f);
    // 20 / 5 = 4 gaps, so 5 points. The parent's scale also doubles the path's local offset, which
    // is why its points now have x = 4.
    EXPECT_EQ(path.NumPoints(), 5u);
    EXPECT_NEAR(glm::distance(path.GetPoint(1), Vector3(4, 0, -5)), 0.0f, 1e-3f);

    // Authored fields changed after sampling are picked up too.
    path.spacing = 10.0f;
    EXPECT_EQ(path.NumPoints(), 3u);
    path.controlPoints = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    // Five local units times the parent's scale of 2.
    EXPECT_NEAR(path.Length(), 10.0f, 1e-3f);
}

TEST_F(TrackPathTest, DataThatMakesNoCurveGivesNoPointsAndOneWarning) {
    const Vector3 bad = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    struct Case {
        const char* what;
        std::vector<Vector3> controls;
        float spacing;
        bool closed;
    };
    // Each row breaks one requirement: enough control points for a segment, a spacing above zero,
    // or finite numbers.
    const Case cases[] = {
        {"no control points", {}, 1.0f, false},
        {"one point", {{1, 2, 3}}, 1.0f, false},
        {"three points, open", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1.0f, false},
        {"two points, closed", {{0, 0, 0}, {1, 0, 0}}, 1.0f, true},
        {"zero spacing", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0.0f, false},
        {"negative spacing", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, -2.0f, false},
        {"spacing not a number",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         std::numeric_limits<float>::quiet_NaN(),
         false},
        {"a point not a number", {{0, 0, 0}, bad, {2, 0, 0}, {3, 0, 0}}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case, opened before the path exists, keeps the counts separate and
        // includes anything logged during creation.
        engine::log::Capture log;
        engine::TrackPath& path = NewPath(c.controls, c.spacing, c.closed);
        EXPECT_EQ(path.NumPoints(), 0u);
        EXPECT_TRUE(path.GetPoints().empty());
        // With no points, an index yields the zero vector instead of reading out of range.
        EXPECT_EQ(path.GetPoint(0), Vector3(0.0f));
        // A move changes the world points, so the query after it must not report the same bad data
        // again.
        path.transform().SetPosition({1, 0, 0});
        EXPECT_EQ(path.NumPoints(), 0u);
        EXPECT_EQ(log.Count(engine::log::Level::Warning, "Path"), 1u)
            << "reported once, not at every query nor every move";
        EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
    }
}

TEST_F(TrackPathTest, ControlPointsPastTheLastWholeSegmentAreIgnored) {
    // The first four points form one segment of length 3; the last two would need a third to
    // complete another.
    engine::TrackPath& path =
        NewPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {50, 0, 0}, {60, 0, 0}}, 1.0f);
    EXPECT_EQ(path.NumPoints(), 4u);
    EXPECT_EQ(path.GetPoints().back(), Vector3(3, 0, 0));
}

TEST_F(TrackPathTest, ATinySpacingIsWidenedToThePointLimit) {
    engine::log::Capture log;
    // A length of 1000 at this spacing would ask for about a billion gaps. The count is held at
    // kMaxPoints by widening the gaps, so the last point still reaches the end.
    engine::TrackPath& path = NewPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1000, 0, 0}}, 1e-6f);
    EXPECT_EQ(path.NumPoints(), engine::TrackPath::kMaxPoints);
    EXPECT_EQ(path.GetPoints().back(), Vector3(1000, 0, 0));
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "widened"), 1u);
}

TEST_F(TrackPathTest, AuthoredInASceneThroughTheRegistry) {
    const engine::TypeInfo* type = registry_.Find("TrackPath");
    ASSERT_NE(type, nullptr);
    // ElementsAre checks the order as well as the names, so adding or reordering registered fields
    // fails here.
    EXPECT_THAT(type->fields, testing::ElementsAre("controlPoints", "spacing", "closed"));

    // The component sits on a child, so its points combine both transforms: x = 1 from the child
    // and z from 100 to 110 from the parent. 10 / 2.5 = 4 gaps give five points.
    Write("scenes/track.json", R"({"objects": [
        {"name": "Track", "transform": {"position": [0, 0, 100]}, "children": [
            {"name": "BotLine", "transform": {"position": [1, 0, 0]}, "components": [
                {"type": "TrackPath", "spacing": 2.5, "closed": false,
                 "controlPoints": [[0, 0, 0], [0, 0, 1], [0, 0, 9], [0, 0, 10]]}]}]}
    ]})");
    ASSERT_TRUE(world_->LoadScene("scenes/track.json").ok());
    std::vector<engine::TrackPath*> paths = world_->FindObjectsOfType<engine::TrackPath>();
    ASSERT_EQ(paths.size(), 1u);
    const engine::TrackPath& path = *paths[0];
    EXPECT_EQ(path.name(), "BotLine");
    ASSERT_EQ(path.NumPoints(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(glm::distance(path.GetPoint(i), Vector3(1, 0, 100 + 2.5f * i)), 0.0f, 1e-4f)
            << "point " << i;
    }
}

}  // namespace
