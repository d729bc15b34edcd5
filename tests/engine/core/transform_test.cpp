// Transforms: local and world values through parents, the Euler order (z, then x, then y) and
// its read-back, point/direction/vector conversions, and re-parenting.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using engine::Quaternion;
using engine::Vector3;
using ::testing::ElementsAre;

// Compares by distance and not by component, within 1e-4. The parameter is untyped, so a caller
// must pass a real Vector3, as a bare braced list would not compile.
MATCHER_P(Near, expected, "") {
    const float d = glm::distance(arg, expected);
    *result_listener << "(" << arg.x << ", " << arg.y << ", " << arg.z << ") is " << d << " away";
    return d < 1e-4f;
}

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between the two, so the bound of 1e-5 lets about half a degree
// through.
MATCHER_P(SameRotation, expected, "") {
    return std::abs(glm::dot(arg, expected)) > 1.0f - 1e-5f;
}

// Angles equal up to whole turns.
MATCHER_P(SameAngles, expected, "") {
    *result_listener << "(" << arg.x << ", " << arg.y << ", " << arg.z << ")";
    for (int i = 0; i < 3; ++i) {
        // The remainder lies in 0 to 360, and a small difference can sit at either end. For
        // 359.9999 against 0, d is 359.9999 and 360 - d is 0.0001, which passes; for 370 against
        // 10, d is 0.
        const float d = std::fmod(std::abs(arg[i] - expected[i]), 360.0f);
        if (std::min(d, 360.0f - d) > 1e-3f) return false;
    }
    return true;
}

class TransformTest : public CoreTest {
protected:
    // Passing false keeps the local values, so a new object sits exactly on its parent with no
    // offset to allow for. Without a parent it becomes a root of the active scene.
    engine::Transform& Make(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* o = world().CreateGameObject(name);
        if (parent) o->transform().SetParent(parent, false);
        return o->transform();
    }
};

// Angles are in degrees, given as x, y, z whatever the order in which they apply. The test turns
// the direction in and expects out.
struct EulerCase {
    Vector3 euler;
    Vector3 in;
    Vector3 out;
};

class EulerOrderTest : public TransformTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerOrderTest, AnglesApplyZThenXThenY) {
    const EulerCase& c = GetParam();
    engine::Transform& t = Make("T");
    t.SetEulerAngles(c.euler);
    // T has no parent, so its local and world rotations are the same and both checks must give the
    // same answer.
    EXPECT_THAT(t.TransformDirection(c.in), Near(c.out));
    EXPECT_THAT(t.rotation() * c.in, Near(c.out));
    // The same turn built by hand: z first, then x, then y.
    const Quaternion byHand = engine::AngleAxis(c.euler.y, engine::kVectorUp) *
                              engine::AngleAxis(c.euler.x, engine::kVectorRight) *
                              engine::AngleAxis(c.euler.z, engine::kVectorForward);
    // A quaternion product applies its right-hand factor first, so z stands last in the product
    // above although it is the first turn.
    EXPECT_THAT(t.rotation(), SameRotation(byHand));
}

// The cases with two angles are the ones that fix the order. With {90, 90, 0}, +z is pitched down
// to -y and the yaw leaves it there; with the yaw first it would go to +x and stay. With {90, 0,
// 90}, +x rolls to +y and is pitched to +z; with the pitch first it would end at +y.
INSTANTIATE_TEST_SUITE_P(
    Turns, EulerOrderTest,
    ::testing::Values(EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns +z to +x
                      EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch turns +z down
                      EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll turns +x up
                      EulerCase{{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
                      EulerCase{{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
                      EulerCase{{0, 180, 0}, {1, 0, 1}, {-1, 0, -1}}));

struct ReadBackCase {
    Vector3 written;
    Vector3 read;
};

class EulerReadBackTest : public TransformTest,
                          public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(EulerReadBackTest, AnglesReadBackInZeroTo360) {
    engine::Transform& t = Make("T");
    t.SetLocalEulerAngles(GetParam().written);
    const Vector3 read = t.localEulerAngles();
    EXPECT_THAT(read, SameAngles(GetParam().read));
    // SameAngles takes -30 and 330 as equal, and 0 and 360 too, so the range needs a check of its
    // own.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(read[i], 0.0f);
        EXPECT_LT(read[i], 360.0f);
    }
    // Writing the read-back angles gives the same rotation.
    const Quaternion before = t.localRotation();
    // The rotation is saved above, before this write replaces it.
    t.SetLocalEulerAngles(read);
    EXPECT_THAT(t.localRotation(), SameRotation(before));
}

// The x angles stay between -30 and 45 on purpose of a unique answer: an x past 90 is the same
// rotation as 180 - x with y and z half a turn further on, so the numbers read back need not be
// the ones written.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBackTest,
                         ::testing::Values(ReadBackCase{{10, 20, 30}, {10, 20, 30}},
                                           ReadBackCase{{-30, -45, -60}, {330, 315, 300}},
                                           ReadBackCase{{0, 370, 0}, {0, 10, 0}},
                                           ReadBackCase{{0, -180, 0}, {0, 180, 0}},
                                           ReadBackCase{{45, 0, 0}, {45, 0, 0}},
                                           ReadBackCase{{0, 0, -1}, {0, 0, 359}},
                                           ReadBackCase{{0, 0, 0}, {0, 0, 0}}));

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    engine::Transform& parent = Make("P");
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    engine::Transform& child = Make("C", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalEulerAngles({0, 90, 0});
    child.SetLocalScale({1, 3, 1});

    // The local (1, 0, 0) is scaled by the parent to (2, 0, 0), turned by its yaw to (0, 0, -2)
    // and moved by (1, 2, 3), which gives (1, 2, 1).
    EXPECT_THAT(child.position(), Near(Vector3(1, 2, 1)));  // +x turned to -z, doubled
    EXPECT_THAT(child.eulerAngles(), SameAngles(Vector3(0, 180, 0)));
    // Scales multiply axis by axis: 2 × 1, 2 × 3 and 2 × 1.
    EXPECT_THAT(child.lossyScale(), Near(Vector3(2, 6, 2)));
    EXPECT_THAT(child.forward(), Near(Vector3(0, 0, -1)));
    EXPECT_THAT(child.right(), Near(Vector3(-1, 0, 0)));
    EXPECT_THAT(child.up(), Near(Vector3(0, 1, 0)));

    // Setting a world position goes back through the parent. (5, 2, 3) less the parent's (1, 2, 3)
    // is (4, 0, 0), turned back to (0, 0, 4) and halved to (0, 0, 2).
    child.SetPosition({5, 2, 3});
    EXPECT_THAT(child.localPosition(), Near(Vector3(0, 0, 2)));
    EXPECT_THAT(child.position(), Near(Vector3(5, 2, 3)));
    child.SetRotation(engine::kQuaternionIdentity);
    // To face straight ahead in the world, the child must undo its parent's yaw of 90. That is
    // -90, read back as 270.
    EXPECT_THAT(child.localEulerAngles(), SameAngles(Vector3(0, 270, 0)));
    parent.SetPosition({0, 0, 0});
    // The local (0, 0, 2) is untouched by the parent's move: doubled and turned to +x, it is now
    // (4, 0, 0) from the origin.
    EXPECT_THAT(child.position(), Near(Vector3(4, 0, 0)));  // children move with their parent
}

// World values are kept once read: every change above a transform, made after it was read, must
// still reach it.
TEST_F(TransformTest, WorldValuesFollowChangesAboveThemAfterBeingRead) {
    engine::Transform& top = Make("Top");
    engine::Transform& middle = Make("Middle", &top);
    engine::Transform& leaf = Make("Leaf", &middle);
    engine::Transform& other = Make("Other");
    leaf.SetLocalPosition({1, 0, 0});
    // The expected position and scale are the leaf's world values after the change.
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector3 position;
        Vector3 scale;
    };
    // The changes add up, each starting from the state the one before left, so their order
    // matters. After the middle turns, the leaf is at (0, 5, -1). Scaling the top by 2 doubles
    // only the offset below it, giving (0, 5, -2). Under another parent, the top's height and
    // scale are gone: (0, 0, -1).
    const std::vector<Case> cases = {
        {"the top moved", [&] { top.SetLocalPosition(Vector3(0, 5, 0)); }, {1, 5, 0}, {1, 1, 1}},
        {"the middle turned",
         [&] { middle.SetLocalEulerAngles(Vector3(0, 90, 0)); },
         {0, 5, -1},
         {1, 1, 1}},
        {"the top scaled", [&] { top.SetLocalScale(Vector3(2, 2, 2)); }, {0, 5, -2}, {2, 2, 2}},
        {"the middle put under another",
         [&] { middle.SetParent(&other, false); },
         {0, 0, -1},
         {1, 1, 1}},
        {"the new parent moved",
         [&] { other.SetPosition(Vector3(3, 0, 0)); },
         {3, 0, -1},
         {1, 1, 1}},
        {"the middle put at the root",
         [&] { middle.SetParent(nullptr, false); },
         {0, 0, -1},
         {1, 1, 1}},
        {"the top turned, no longer above",
         [&] { top.Rotate(Vector3(0, 90, 0)); },
         {0, 0, -1},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)leaf.position();
        (void)leaf.rotation();
        (void)leaf.lossyScale();
        (void)leaf.worldToLocalMatrix();
        // The discarded reads above are the point of the loop: they make the leaf store its world
        // values, so a change that fails to reach it shows up as an old value below.
        c.apply();
        EXPECT_THAT(leaf.position(), Near(c.position));
        EXPECT_THAT(leaf.lossyScale(), Near(c.scale));
        // Covers the inverse matrix, which is a kept value too: the leaf's own world position must
        // map to its origin.
        EXPECT_THAT(leaf.InverseTransformPoint(c.position), Near(Vector3(0, 0, 0)));
        // The fourth column of a glm matrix holds the translation.
        EXPECT_THAT(Vector3(leaf.localToWorldMatrix()[3]), Near(c.position));
    }
}

TEST_F(TransformTest, PointsDirectionsAndVectorsConvertBothWays) {
    engine::Transform& parent = Make("P");
    parent.SetLocalPosition({0, 10, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    engine::Transform& t = Make("T", &parent);
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({0, 90, 0});
    // The three factors differ, so a scale applied to the wrong axis is noticed. The parent has no
    // scale, which lets the expected values below be written as a plain scale followed by a
    // rotation.
    t.SetLocalScale({2, 3, 4});
    const Quaternion r = t.rotation();
    const Vector3 p = t.position();

    // The last sample mixes all axes, a sign and a fraction, which the unit vectors alone would
    // not cover.
    const std::vector<Vector3> samples = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.5f, -2, 0.25f}};
    for (const Vector3& v : samples) {
        const Vector3 scaled = v * Vector3(2, 3, 4);
        // A point is scaled, turned and moved; a vector is scaled and turned but not moved; a
        // direction is only turned, so its length stays the same.
        EXPECT_THAT(t.TransformPoint(v), Near(p + r * scaled));
        EXPECT_THAT(t.TransformVector(v), Near(r * scaled));
        EXPECT_THAT(t.TransformDirection(v), Near(r * v));
        EXPECT_NEAR(glm::length(t.TransformDirection(v)), glm::length(v), 1e-5f);
        EXPECT_THAT(t.InverseTransformPoint(t.TransformPoint(v)), Near(v));
        EXPECT_THAT(t.InverseTransformVector(t.TransformVector(v)), Near(v));
        EXPECT_THAT(t.InverseTransformDirection(t.TransformDirection(v)), Near(v));
    }
    EXPECT_THAT(t.TransformPoint({0, 0, 0}), Near(p));
    EXPECT_THAT(t.InverseTransformPoint(p), Near(Vector3(0)));
    // The matrices agree with the functions.
    EXPECT_THAT(Vector3(t.localToWorldMatrix() * engine::Vector4(1, 1, 1, 1)),
                Near(t.TransformPoint({1, 1, 1})));
    // The fourth component of 1 brings the translation in. With 0, p would be treated as a vector
    // and would not land on the origin.
    EXPECT_THAT(Vector3(t.worldToLocalMatrix() * engine::Vector4(p, 1)), Near(Vector3(0)));
}

class SetParentTest : public TransformTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SetParentTest, WorldPositionStaysOrLocalValuesStay) {
    const bool stays = GetParam();
    engine::Transform& parent = Make("P");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    engine::Transform& t = Make("T");
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalEulerAngles({0, 0, 30});
    t.SetLocalScale({4, 4, 4});
    // Read before the parent is set. With no parent yet, these are also the local values, which is
    // why rotation can stand for the local rotation in the second branch.
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();

    t.SetParent(&parent, stays);
    EXPECT_EQ(t.parent(), &parent);
    if (stays) {
        EXPECT_THAT(t.position(), Near(position));
        EXPECT_THAT(t.rotation(), SameRotation(rotation));
        EXPECT_THAT(t.lossyScale(), Near(Vector3(4)));
        // The world scale of 4 under a parent scaled by 2 needs a local scale of 2.
        EXPECT_THAT(t.localScale(), Near(Vector3(2)));
    } else {
        EXPECT_THAT(t.localPosition(), Near(Vector3(1, 2, 3)));
        EXPECT_THAT(t.localScale(), Near(Vector3(4)));
        // The same local numbers now mean another place: (1, 2, 3) doubles to (2, 4, 6), turns to
        // (6, 4, -2) and ends at (16, 4, -2).
        EXPECT_THAT(t.position(), Near(parent.TransformPoint({1, 2, 3})));
        EXPECT_THAT(t.rotation(), SameRotation(parent.rotation() * rotation));
    }

    const Vector3 underParent = t.position();
    const Vector3 localUnderParent = t.localPosition();
    t.SetParent(nullptr, stays);
    EXPECT_EQ(t.parent(), nullptr);
    // Taking the parent away follows the same rule. Either the world position is kept, or the
    // local numbers are, and without a parent those become the world position.
    EXPECT_THAT(t.position(), Near(stays ? underParent : localUnderParent));
    // A detached object goes behind the existing roots and does not get an earlier place back.
    EXPECT_THAT(world().activeScene().GetRootGameObjects().back(), &t.gameObject());
}

INSTANTIATE_TEST_SUITE_P(Both, SetParentTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WorldStays" : "LocalStays"; });

TEST_F(TransformTest, ParentingKeepsOrderAndRefusesLoops) {
    engine::Transform& a = Make("A");
    engine::Transform& b = Make("B", &a);
    engine::Transform& c = Make("C", &b);
    Make("D", &a);
    c.SetParent(&a);
    EXPECT_EQ(a.childCount(), 3u);
    // C is added behind B and D, so moving to a new parent always puts the child last here.
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetSiblingIndex(0);
    EXPECT_EQ(a.GetChild(0), &c);
    // An index past the end gives null and is not an error, so a caller has to check.
    EXPECT_EQ(a.GetChild(9), nullptr);

    // An object cannot go under itself or its own descendants.
    b.SetParent(&c);
    // B is under C and C under A at this point, so this would close a loop. The call leaves the
    // tree as it was and so does the next one.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &c);
    EXPECT_TRUE(b.IsChildOf(a));
    EXPECT_EQ(a.Find("C/B"), &b);
    // Find follows a path one level at a time and does not search deeper: B is a grandchild, so
    // "C/B" finds it and "B" does not.
    EXPECT_EQ(a.Find("B"), nullptr);
    EXPECT_EQ(&b.root(), &a);

    engine::Transform& e = Make("E");
    // Without a parent, the index counts among the scene's roots, where A is at 0.
    EXPECT_EQ(e.GetSiblingIndex(), 1);
    e.SetSiblingIndex(0);
    std::vector<std::string> roots;
    for (engine::GameObject* o : world().activeScene().GetRootGameObjects())
        roots.push_back(o->name());
    EXPECT_THAT(roots, ElementsAre("E", "A"));
}

// Each step starts from where the last one ended, so a step changed or moved here shifts all the
// values after it.
TEST_F(TransformTest, MovesAndTurns) {
    engine::Transform& t = Make("T");
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 1});  // along its own forward, now +x
    EXPECT_THAT(t.position(), Near(Vector3(1, 0, 0)));
    // With true, the move is along the world's axes: z grows by 1 although the object faces +x.
    t.Translate({0, 0, 1}, true);
    EXPECT_THAT(t.position(), Near(Vector3(1, 0, 1)));
    // The offset from the pivot is (1, 0, 0). A yaw of 90 turns it to (0, 0, -1), and adding the
    // pivot gives the origin. The object turns as well, so its forward goes from +x to -z.
    t.RotateAround({0, 0, 1}, engine::kVectorUp, 90);
    EXPECT_THAT(t.position(), Near(Vector3(0, 0, 0)));
    EXPECT_THAT(t.forward(), Near(Vector3(0, 0, -1)));
    t.LookAt({0, 0, 5});
    EXPECT_THAT(t.forward(), Near(Vector3(0, 0, 1)));
    t.Rotate({0, 0, 90});  // about its own forward
    // A roll of 90 takes +x to +y and therefore +y to -x.
    EXPECT_THAT(t.up(), Near(Vector3(-1, 0, 0)));
}

}  // namespace
}  // namespace coretest
