// What a frame draws, worked out without GL: grouping, order, shadows, particles and trails.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/blob_shadows.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"
#include "render_test_support.hpp"

namespace {

using engine::PrimitiveType;
using engine::Vector3;
using render_test::AddCamera;
using render_test::AddShape;
using render_test::MakeMaterial;

// The tests fill a world, build a draw list from it and look at the result. The constructor puts
// in a camera, so a test that wants none has to make a world of its own. The builder and the list
// are kept between builds, which lets a test build more than once.
class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() { AddCamera(*w_, {0.0f, 3.0f, -10.0f}, {0.0f, 0.0f, 0.0f}); }
    // The result refers to the one list of the fixture, so the next build overwrites what an
    // earlier reference shows.
    const engine::DrawList& Build() {
        builder_.Build(*w_, list_, {.shadowProbe = app::PhysicsShadowProbe()});
        return list_;
    }
    render_test::TestWorld w_;
    engine::DrawListBuilder builder_;
    engine::DrawList list_;
};

TEST_F(DrawListTest, NothingWithoutACamera) {
    // The fixture's own world has a camera already, so this test needs a separate one. The box in
    // it shows that the list is empty for want of a camera and not for want of shapes.
    render_test::TestWorld bare;
    AddShape(*bare, "Box", PrimitiveType::Box, {}, Vector3(1.0f), nullptr);
    builder_.Build(*bare, list_);
    EXPECT_FALSE(list_.hasCamera);
    EXPECT_TRUE(list_.opaque.empty());
}

TEST_F(DrawListTest, OpaqueDrawsAreGroupedByMaterial) {
    auto red = MakeMaterial({1, 0, 0, 1});
    auto blue = MakeMaterial({0, 0, 1, 1});
    // Interleaved on purpose.
    for (int i = 0; i < 6; ++i) {
        // Odd numbers are red and even ones blue, while numbers 0 and 3 are spheres. Neighbours in
        // creation order thus always differ in material, and each material is used by both shapes.
        AddShape(*w_, "S", i % 3 == 0 ? PrimitiveType::Sphere : PrimitiveType::Box,
                 {float(i) - 2.5f, 0, 0}, Vector3(1.0f), i % 2 ? red : blue);
    }
    const engine::DrawList& list = Build();
    ASSERT_EQ(list.opaque.size(), 6u);
    // Counts how often the material differs from the draw before. Creation order would give 5
    // changes; one change means that all draws of one material come before all of the other.
    int changes = 0;
    for (size_t i = 1; i < list.opaque.size(); ++i)
        changes += list.opaque[i].material != list.opaque[i - 1].material;
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list.transparent.empty());
}

TEST_F(DrawListTest, TransparentDrawsRunFarToNearAndInactiveOnesAreLeftOut) {
    auto glass = MakeMaterial({1, 1, 1, 0.5f}, true, true);
    // Made in the order near, far, middle, which is sorted in neither direction, so the list
    // cannot come out right by keeping creation order.
    AddShape(*w_, "Near", PrimitiveType::Box, {0, 0, -5}, Vector3(1.0f), glass);
    AddShape(*w_, "Far", PrimitiveType::Box, {0, 0, 20}, Vector3(1.0f), glass);
    AddShape(*w_, "Middle", PrimitiveType::Box, {0, 0, 5}, Vector3(1.0f), glass);
    engine::GameObject& hidden =
        AddShape(*w_, "Hidden", PrimitiveType::Box, {0, 0, 50}, Vector3(1.0f), glass);
    engine::GameObject& off =
        AddShape(*w_, "Off", PrimitiveType::Box, {0, 0, 40}, Vector3(1.0f), glass);
    // Two ways to be left out: the first box's whole object is inactive, while the second stays
    // active and only its renderer is disabled. Both lie beyond the others, so either would head
    // the list if it were drawn.
    hidden.SetActive(false);
    off.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    const engine::DrawList& list = Build();
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_TRUE(list.opaque.empty());
    for (size_t i = 1; i < list.transparent.size(); ++i) {
        EXPECT_GT(list.transparent[i - 1].depth, list.transparent[i].depth);
    }
}

// Five boxes besides the ground and the arrow are tried, and only the floating and the resting one
// may have a blob. The others fail for one reason each: a kinematic body, too great a height, and
// no body at all.
TEST_F(DrawListTest, BlobShadowsFallUnderDynamicBodiesOnly) {
    w_->AddSystem(std::make_unique<engine::PhysicsWorld>(*w_));
    engine::GameObject& ground =
        AddShape(*w_, "Ground", PrimitiveType::Box, {0, -0.5f, 0}, {20, 1, 20}, nullptr);
    ground.SetLayer(8);
    ground.AddComponent<engine::BoxCollider>();
    // Makes a unit box with a collider and a body. Gravity is off so that the step below does not
    // pull the boxes down from the heights the checks rely on.
    auto body = [&](const char* name, Vector3 at, bool kinematic) {
        engine::GameObject& o = AddShape(*w_, name, PrimitiveType::Box, at, Vector3(1.0f), nullptr);
        o.AddComponent<engine::BoxCollider>();
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetIsKinematic(kinematic);
        return &o;
    };
    engine::GameObject* dynamic = body("Dynamic", {-2, 2, 0}, false);
    // A marker on the body that casts no shadow leaves the blob where the body is.
    engine::GameObject& arrow =
        AddShape(*w_, "Arrow", PrimitiveType::Box, {-2, 2, 4}, Vector3(1.0f), nullptr);
    // If the arrow at z = 4 counted towards the body's extent, the box from z = -0.5 to 0.5 would
    // grow to 4.5 and its middle would move from 0 to 2. The check on centre.z would then fail.
    arrow.transform().SetParent(&dynamic->transform(), true);
    arrow.GetComponent<engine::MeshRenderer>()->castShadows = false;
    body("Resting", {-5, 0.5f, 0}, false);  // sits on the ground
    body("Kinematic", {2, 2, 0}, true);
    body("TooHigh", {0, 30, 0}, false);
    AddShape(*w_, "NoBody", PrimitiveType::Box, {0, 2, 3}, Vector3(1.0f), nullptr);
    w_->Step(1.0 / 60.0);
    const engine::DrawList& list = Build();
    ASSERT_EQ(list.shadows.size(), 2u);
    // The checks rely on the shadows coming in the order the bodies were made: 0 is the floating
    // one and 1 the resting one.
    const engine::DrawCommand& s = list.shadows[0];
    // Six indices are the two triangles of one quad. The loop below averages four vertices in a
    // row from the first index, so it relies on the quad's first index naming the first of its
    // four corners.
    ASSERT_EQ(s.indexCount, 6u);
    Vector3 centre(0.0f);
    for (std::uint32_t i = 0; i < 4; ++i)
        centre += list.vertices[list.indices[s.firstIndex] + i].position;
    centre /= 4.0f;
    EXPECT_NEAR(centre.x, -2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 0.05f);  // on the ground, just above it
    EXPECT_GT(centre.y, 0.0f);
    // The floating box has its underside 1.5 above the ground and the resting one touches it, so
    // the resting one's shadow must have the higher alpha.
    const float floating = list.vertices[list.indices[s.firstIndex]].color.a;
    const float resting = list.vertices[list.indices[list.shadows[1].firstIndex]].color.a;
    EXPECT_GT(floating, 0.0f);
    EXPECT_GT(resting, floating) << "a shadow fades as its body rises";
}

// Uses a hand-made probe and no physics system, which shows that the builder learns of casters and
// ground from the probe alone.
TEST_F(DrawListTest, BlobShadowsComeOnlyFromTheProbe) {
    engine::GameObject& caster =
        AddShape(*w_, "Caster", PrimitiveType::Box, {0, 2, 0}, Vector3(1.0f), nullptr);
    AddShape(*w_, "Still", PrimitiveType::Box, {3, 2, 0}, Vector3(1.0f), nullptr);
    // A flat floor at y = 0 under everything, and one moving thing: the caster.
    engine::BlobShadowProbe probe;
    // Answers with a component for an object that casts and with null for one that does not. Only
    // the caster gets an answer, so the other box, just as high above the floor, must stay without
    // a shadow.
    probe.casterOf = [&](const engine::GameObject& o) -> const engine::Component* {
        return &o == &caster ? &caster.transform() : nullptr;
    };
    probe.groundBelow = [](engine::World&, const Vector3& from, float maxDistance, int,
                           engine::GroundHit& hit) {
        // The fields are the point, the normal and the distance. With the floor at y = 0 the
        // distance down equals the starting height: from y = 2 it is 2. The return value says
        // whether that is within reach.
        hit = {{from.x, 0.0f, from.z}, {0.0f, 1.0f, 0.0f}, from.y};
        return from.y <= maxDistance;
    };

    builder_.Build(*w_, list_);
    EXPECT_TRUE(list_.shadows.empty()) << "no probe, no shadows";
    // The same world is built three times and only the options change, so each difference in the
    // shadows comes from them.
    builder_.Build(*w_, list_, {.shadowProbe = probe});
    ASSERT_EQ(list_.shadows.size(), 1u);
    const engine::DynamicVertex& corner =
        list_.vertices[list_.indices[list_.shadows[0].firstIndex]];
    EXPECT_NEAR(corner.position.y, 0.01f, 1e-4f) << "just above the floor the probe found";
    builder_.Build(*w_, list_, {.blobShadows = false, .shadowProbe = probe});
    EXPECT_TRUE(list_.shadows.empty()) << "switched off";
}

TEST_F(DrawListTest, ParticlesBecomeCameraFacingQuads) {
    engine::GameObject* fx = w_->CreateGameObject("Fx");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    // Stopped so that the particles come only from the Emit call below, which makes their number
    // exact.
    ps->Stop();
    // Both ends of each range are equal, which leaves nothing to chance: the size is exactly 0.5
    // and the speed 0. With a radius of 0 as well, the particles stay at the object's place.
    ps->startSize = {0.5f, 0.5f};
    ps->startSpeed = {0.0f, 0.0f};
    ps->shapeRadius = 0.0f;
    ps->Emit(3);
    const engine::DrawList& list = Build();
    ASSERT_EQ(list.transparent.size(), 1u);
    // Three quads of two triangles each make 3 * 6 = 18 indices, all in a single draw.
    EXPECT_EQ(list.transparent[0].indexCount, 18u);
    EXPECT_EQ(list.transparent[0].shape, engine::DrawShape::SoftDisc);
    // Each quad is square, 0.5 across, and square on to the camera.
    const Vector3 toCamera = glm::normalize(Vector3(0, 3, -10));
    const auto& v = list.vertices;
    const std::uint32_t first = list.indices[list.transparent[0].firstIndex];
    EXPECT_NEAR(glm::distance(v[first].position, v[first + 1].position), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::distance(v[first + 1].position, v[first + 2].position), 0.5f, 1e-4f);
    const Vector3 n = glm::normalize(glm::cross(v[first + 1].position - v[first].position,
                                                v[first + 2].position - v[first].position));
    // The sign of the normal depends on which way the corners wind, so only its alignment with the
    // camera's direction is checked.
    EXPECT_NEAR(std::abs(glm::dot(n, toCamera)), 1.0f, 1e-3f);
}

TEST_F(DrawListTest, TrailsNarrowAndFadeTowardsTheirOldEnd) {
    engine::GameObject* go = w_->CreateGameObject("Runner");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->time = 1.0f;
    trail->startWidth = 1.0f;
    trail->endWidth = 0.0f;
    trail->startColor = {1, 1, 1, 1};
    trail->endColor = {1, 1, 1, 0};
    trail->minVertexDistance = 0.01f;
    trail->alignment = engine::TrailAlignment::Flat;
    // The runner moves 0.1 a frame, well over the smallest vertex distance of 0.01. Thirty frames
    // last half a second, less than the trail's time of 1, so even the oldest point is still
    // alive, though partly faded.
    for (int i = 0; i < 30; ++i) {
        go->transform().SetPosition({0.0f, 0.0f, 0.1f * static_cast<float>(i)});
        w_->Step(1.0 / 60.0);
    }
    const engine::DrawList& list = Build();
    ASSERT_EQ(list.transparent.size(), 1u);
    const auto& v = list.vertices;
    const std::uint32_t first = list.indices[list.transparent[0].firstIndex];
    // The ribbon has two vertices for each point along it, one on either side. Dividing the rest
    // of the buffer by two works because the trail is the only thing here that writes vertices.
    const size_t pairs = (v.size() - first) / 2;
    ASSERT_GE(pairs, 2u);
    // Pair 0 is the oldest end and the last pair is the one at the runner, so width and alpha must
    // both be greater at the last.
    auto width = [&](size_t i) {
        return glm::distance(v[first + 2 * i].position, v[first + 2 * i + 1].position);
    };
    EXPECT_LT(width(0), width(pairs - 1));
    EXPECT_LT(v[first].color.a, v[first + 2 * (pairs - 1)].color.a);
    EXPECT_NEAR(width(pairs - 1), 1.0f, 0.05f);
    // Flat ribbons lie across their path on the ground.
    EXPECT_NEAR(v[first].position.y, v[first + 1].position.y, 1e-5f);
}

}  // namespace

// Six boxes are placed and only two may be drawn: the one at the origin and the long one. The list
// of casters is chosen separately, since something out of view can still throw a shadow into it.
TEST_F(DrawListTest, MeshesWhollyOutOfViewAreNotDrawnButStillCastIntoTheSunsMap) {
    // The camera at (0, 3, -10) looks at the origin along +z.
    engine::GameObject* sun = w_->CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<engine::Light>()->shadows.enabled = true;
    auto red = MakeMaterial({1, 0, 0, 1});
    auto glass = MakeMaterial({1, 1, 1, 0.5f}, true, true);
    AddShape(*w_, "Seen", PrimitiveType::Box, {0, 0, 0}, Vector3(1.0f), red);
    AddShape(*w_, "Behind", PrimitiveType::Box, {0, 0, -14}, Vector3(1.0f), red);
    AddShape(*w_, "FarLeft", PrimitiveType::Box, {-40, 0, 0}, Vector3(1.0f), red);
    // The see-through list has to be culled too. This is the only box with the glass material, so
    // that list must come out empty.
    AddShape(*w_, "GlassBehind", PrimitiveType::Box, {0, 0, -14}, Vector3(1.0f), glass);
    // Its middle is out of view, but it reaches into it.
    AddShape(*w_, "Long", PrimitiveType::Box, {-20, 0, 0}, {38.0f, 1.0f, 1.0f}, red);
    // Just behind the camera, in reach of the sun's map, which spans the near view.
    AddShape(*w_, "BehindNear", PrimitiveType::Box, {0, 0, -11.5f}, Vector3(1.0f), red);
    const engine::DrawList& list = Build();
    ASSERT_TRUE(list.shadowMap.enabled);
    EXPECT_EQ(list.opaque.size(), 2u);
    EXPECT_TRUE(list.transparent.empty());
    // The one just behind the camera is not drawn but its shadow may fall into view.
    EXPECT_GT(list.casters.size(), list.opaque.size());
}

// What lies wholly outside the sun's map takes no shadow look-ups, and what lies wholly nearer
// than the fog no fog: the shader would work both out to change nothing there.
TEST_F(DrawListTest, MeshesOutOfTheSunsMapOrNearerThanTheFogSaySo) {
    // The camera at (0, 3, -10) looks at the origin along +z; the map spans the near view.
    engine::GameObject* sun = w_->CreateGameObject("Sun");
    sun->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    // The boxes at z = 18 and z = 60 are both more than 20 from the camera, which puts them
    // outside the map.
    sun->AddComponent<engine::Light>()->shadows.distance = 20.0f;
    sun->GetComponent<engine::Light>()->shadows.enabled = true;
    auto* env = w_->CreateGameObject("Environment")->AddComponent<engine::Environment>();
    env->fog.enabled = true;
    env->fog.start = 30.0f;
    env->fog.end = 100.0f;
    auto red = MakeMaterial({1, 0, 0, 1});
    struct Case {
        const char* what;
        Vector3 at, scale;
        bool shadowed, fogged;
    };
    // Distances are from the camera. The near box is about 10.4 away, inside both limits. The one
    // at z = 18 is about 28 away, past the shadows' 20 but short of the fog's 30, so it has
    // neither. The long box runs from z = 0 to 60 and crosses both limits, so it needs both.
    const Case cases[] = {
        {"near", {0, 0, 0}, Vector3(1.0f), true, false},
        {"far", {0, 0, 60}, Vector3(1.0f), false, true},
        {"long, from near into the fog", {0, 0, 30}, {1.0f, 1.0f, 60.0f}, true, true},
        {"just inside the fog's start", {0, 0, 18}, Vector3(1.0f), false, false},
    };
    for (const Case& c : cases)
        AddShape(*w_, c.what, PrimitiveType::Box, c.at, c.scale, red);
    const engine::DrawList& list = Build();
    ASSERT_TRUE(list.shadowMap.enabled);
    ASSERT_EQ(list.opaque.size(), std::size(cases));
    for (const Case& c : cases) {
        // Draws are not expected in the order of the table, so each is found by its place. The
        // fourth column of a glm model matrix holds the translation, and no two cases share a
        // centre.
        const auto it = std::find_if(list.opaque.begin(), list.opaque.end(), [&](const auto& d) {
            return glm::distance(Vector3(d.model[3]), c.at) < 1e-3f;
        });
        // Has to stop the test here, because the lines below read through the iterator.
        ASSERT_NE(it, list.opaque.end()) << c.what;
        EXPECT_EQ(it->shadowed, c.shadowed) << c.what;
        EXPECT_EQ(it->fogged, c.fogged) << c.what;
    }
}

TEST_F(DrawListTest, CastersWhoseShadowsCannotFallIntoViewAreLeftOutOfTheSunsMap) {
    // The camera at (0, 3, -10) looks at the origin along +z.
    engine::GameObject* sun = w_->CreateGameObject("Sun");
    sun->AddComponent<engine::Light>()->shadows.enabled = true;
    auto red = MakeMaterial({1, 0, 0, 1});
    const Vector3 seen(0, 0, 0), behind(0, 0, -12), overhead(0, 9, -6);
    AddShape(*w_, "Seen", PrimitiveType::Box, seen, Vector3(1.0f), red);
    // Just behind the camera, on the ground.
    AddShape(*w_, "Behind", PrimitiveType::Box, behind, Vector3(1.0f), red);
    // Above the view; straight below it is the road in front of the camera.
    AddShape(*w_, "Overhead", PrimitiveType::Box, overhead, Vector3(1.0f), red);
    // Looks a caster up by the translation in its model matrix, as its place is what tells the
    // three boxes apart.
    auto casts = [](const engine::DrawList& list, const Vector3& at) {
        return std::any_of(list.casters.begin(), list.casters.end(), [&](const auto& c) {
            return glm::distance(Vector3(c.model[3]), at) < 1e-3f;
        });
    };
    // One row is a direction of the sun and, for each of the three boxes, whether it must be among
    // the casters.
    struct Case {
        const char* sun;
        Vector3 euler;
        bool seen, behind, overhead;
    };
    // At 20 degrees a box 1 high throws a shadow 1 / tan 20° = 2.7 long. From the front of the box
    // behind, at z = -11.5, it reaches about z = -8.8, past the camera at -10. The overhead box
    // stands above z = -6, already in front of the camera.
    const Case cases[] = {
        // Straight down: the box behind throws its shadow under itself, out of view.
        {"overhead", {90, 0, 0}, true, false, true},
        // Low from behind the camera: that shadow stretches forward into view.
        {"behind the camera", {20, 0, 0}, true, true, true},
    };
    for (const Case& c : cases) {
        // Only the sun turns between cases. The boxes and the camera stay, so a change among the
        // casters comes from the light's direction.
        sun->transform().SetEulerAngles(c.euler);
        const engine::DrawList& list = Build();
        ASSERT_TRUE(list.shadowMap.enabled);
        // The sun has no say in what is drawn: only the box at the origin is in view in both
        // cases.
        EXPECT_EQ(list.opaque.size(), 1u) << c.sun;
        EXPECT_EQ(casts(list, seen), c.seen) << c.sun;
        EXPECT_EQ(casts(list, behind), c.behind) << c.sun;
        EXPECT_EQ(casts(list, overhead), c.overhead) << c.sun;
    }
}
