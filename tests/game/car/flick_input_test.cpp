// Aiming by touching the car and dragging across the plane through it: who may start an aim,
// the flick vector and its cone, and switching the input off mid-aim.

#include "game/car/flick_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/render/register_render_types.hpp"
#include "game/car/register_car_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/progress/register_progress_types.hpp"
#include "support/near.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using Kind = engine::InputEvent::Kind;

constexpr int kCarLayer = 9;

// Degrees are counted from +z towards +x, so 0 is straight ahead and 90 is to the right.
// Heading(60, 3) is about (2.6, 0, 1.5).
Vector3 Heading(float degrees, float length) {
    return Vector3{std::sin(glm::radians(degrees)), 0.0f, std::cos(glm::radians(degrees))} * length;
}

// A car on the car layer, seen by a camera straight above it; touches are given as the world
// points under the finger.
class FlickInputTest : public ::testing::Test {
protected:
    FlickInputTest() {
        engine::RegisterCoreTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::RegisterRenderTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterProgressTypes(registry);
        RegisterCarTypes(registry);
        engine::Project project;
        project.layers[kCarLayer] = "Car";
        world = std::make_unique<engine::World>(registry, project);
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        input = world->AddSystem(std::make_unique<engine::Input>());
        engine::Screen::Of(*world).SetSize(540, 960);

        engine::GameObject* camObject = world->CreateGameObject("Camera");
        camObject->SetTag("MainCamera");
        camObject->transform().SetPosition({0, 12, 0});
        // The camera looks straight down, so +y would be parallel to the view and could not serve
        // as its up direction. With +z instead, the car's forward points up the screen.
        camObject->transform().LookAt({0, 0, 0}, {0, 0, 1});
        camera = camObject->AddComponent<engine::Camera>();

        car = world->CreateGameObject("car");
        car->SetLayer(kCarLayer);
        // The aim plane runs through the car's position, so the touches in these tests are given
        // at y = 0.5. The box reaches 0.5 to each side and 1 to the front and back of this point.
        car->transform().SetPosition({0, 0.5f, 0});
        car->AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 2});
        flick = car->AddComponent<FlickInput>();
        // The mask holds one bit per layer, so layer 9 becomes 1 << 9 and not the number 9.
        flick->InputLayer.value = 1u << kCarLayer;
        flick->OnInoutStart.AddListener([this](Vector3 v) { starts.push_back(v); });
        flick->OnInputUpdate.AddListener([this](Vector3 v) { updates.push_back(v); });
        flick->OnFlick.AddListener([this](Vector3 v) { flicks.push_back(v); });
        Frame();
    }

    // Give points at the height of the aim plane. A touch is only a ray from the camera, and what
    // counts is where it crosses that plane, so a point at another height can come back shifted.
    Vector2 ScreenOf(const Vector3& worldPoint) const {
        const Vector3 s = camera->WorldToScreenPoint(worldPoint);
        return {s.x, s.y};
    }
    // Each call queues one event and runs one frame, so two calls are never merged into a single
    // frame and the listeners have been called by the time it returns.
    void Pointer(Kind kind, const Vector3& at) {
        input->Enqueue(engine::InputEvent::Pointer(kind, 0, ScreenOf(at)));
        Frame();
    }
    void Frame() { world->Step(1.0 / 60.0); }

    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* car = nullptr;
    FlickInput* flick = nullptr;
    std::vector<Vector3> starts, updates, flicks;
};

TEST_F(FlickInputTest, DraggingThreeUnitsStraightBackFlicksThreeUnitsForward) {
    // Hovering is found from a plain move, before any press.
    Pointer(Kind::PointerMove, {0, 0.5f, 0});
    EXPECT_TRUE(flick->MouseHovering);
    Pointer(Kind::PointerDown, {0, 0.5f, 0});
    ASSERT_TRUE(flick->StretchAction);
    ASSERT_EQ(starts.size(), 1u);
    test::ExpectNear3(starts[0], {0, 0, 0}, "aim starts at zero", 2e-3f);
    test::ExpectNear3(flick->ClickPosition, {0, 0.5f, 0}, "touched point on the plane", 2e-3f);

    Pointer(Kind::PointerMove, {0, 0.5f, -1.5f});
    Pointer(Kind::PointerMove, {0, 0.5f, -3});
    // The press raises only the start and no update, so the two moves account for both entries.
    // Each vector is the touched point minus the current one: 0 - (-3) = 3 along z.
    ASSERT_EQ(updates.size(), 2u);
    test::ExpectNear3(updates[0], {0, 0, 1.5f}, "half way", 2e-3f);
    test::ExpectNear3(updates[1], {0, 0, 3}, "full drag", 2e-3f);
    Frame();  // a held, unmoved finger raises nothing
    EXPECT_EQ(updates.size(), 2u);

    Pointer(Kind::PointerUp, {0, 0.5f, -3});
    ASSERT_EQ(flicks.size(), 1u);
    test::ExpectNear3(flicks[0], {0, 0, 3}, "flick", 2e-3f);
    EXPECT_FALSE(flick->StretchAction);
}

TEST_F(FlickInputTest, ACarWhoseColliderIsATriggerCanBeTouched) {
    // Queries in this world skip triggers by default, so the touch can succeed only if the input's
    // own query asks for them.
    world->GetSystem<engine::PhysicsWorld>()->SetQueriesHitTriggers(false);
    car->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Pointer(Kind::PointerDown, {0, 0.5f, 0});
    EXPECT_TRUE(flick->MouseHovering);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(FlickInputTest, TheLengthIsInWorldUnitsAndNotLimited) {
    // The touch is off the car's centre on purpose. The drag is measured from the touched point,
    // 0.3 - (-7.7) = 8, and measuring from the centre would give 7.7 and a sideways part.
    Pointer(Kind::PointerDown, {0.2f, 0.5f, 0.3f});
    Pointer(Kind::PointerMove, {0.2f, 0.5f, -7.7f});
    Pointer(Kind::PointerUp, {0.2f, 0.5f, -7.7f});
    ASSERT_EQ(flicks.size(), 1u);
    test::ExpectNear3(flicks[0], {0, 0, 8}, "eight units", 2e-3f);
}

TEST_F(FlickInputTest, ADragSixtyDegreesAsideIsHeldToTheConeKeepingItsLength) {
    for (const float side : {1.0f, -1.0f}) {
        flicks.clear();
        const Vector3 click{0, 0.5f, 0};
        Pointer(Kind::PointerDown, click);
        // The finger goes opposite to the wanted flick, so the raw vector is Heading(60, 3). It is
        // turned back to 45 degrees and stays 3 long, about (2.12, 0, 2.12).
        Pointer(Kind::PointerMove, click - Heading(60.0f * side, 3.0f));
        Pointer(Kind::PointerUp, click - Heading(60.0f * side, 3.0f));
        ASSERT_EQ(flicks.size(), 1u);
        test::ExpectNear3(flicks[0], Heading(45.0f * side, 3.0f),
                          side > 0 ? "towards +x" : "towards -x", 2e-3f);
    }
}

TEST_F(FlickInputTest, ClampedDirectionKeepsTheHeadingInTheCone) {
    struct Case {
        const char* what;
        Vector3 forward;
        Vector3 v;
        Vector3 expected;
    };
    // The cone reaches 45 degrees to each side of forward, and only the angle is limited. Straight
    // back could go either way and is taken as +180, so it ends on the right edge. Seen from +x, a
    // vector along +z lies at -90 and is held to -45, which is Heading(45). A zero vector has no
    // direction and must come back as zero.
    const Case cases[] = {
        {"inside the cone", {0, 0, 1}, Heading(30, 2), Heading(30, 2)},
        {"on the edge", {0, 0, 1}, Heading(45, 2), Heading(45, 2)},
        {"60 degrees right", {0, 0, 1}, Heading(60, 3), Heading(45, 3)},
        {"60 degrees left", {0, 0, 1}, Heading(-60, 3), Heading(-45, 3)},
        {"straight back counts as +180", {0, 0, 1}, {0, 0, -4}, Heading(45, 4)},
        {"nothing gives nothing", {0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"cone about +x", {1, 0, 0}, Heading(0, 2), Heading(45, 2)},
    };
    for (const Case& c : cases) {
        flick->forward = c.forward;
        test::ExpectNear3(flick->GetClampedDirection(c.v), c.expected, c.what, 2e-3f);
    }
}

TEST_F(FlickInputTest, ATouchOffTheCarStartsNoAim) {
    struct Case {
        const char* what;
        bool blocker;
        Vector3 at;
    };
    const Case cases[] = {
        {"empty ground beside the car", false, {4, 0.5f, 0}},
        {"another collider over the car", true, {0, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* blocker = nullptr;
        if (c.blocker) {
            blocker = world->CreateGameObject("roof");
            // The roof shares the car's layer so that the mask lets it through. It is then the
            // nearest hit under the finger, and the car below must not count as touched.
            blocker->SetLayer(kCarLayer);
            blocker->transform().SetPosition({0, 3, 0});
            blocker->AddComponent<engine::BoxCollider>()->SetSize({3, 0.2f, 3});
        }
        Pointer(Kind::PointerMove, c.at);
        Pointer(Kind::PointerDown, c.at);
        Pointer(Kind::PointerMove, c.at - Vector3{0, 0, 2});
        Pointer(Kind::PointerUp, c.at - Vector3{0, 0, 2});
        EXPECT_FALSE(flick->MouseHovering);
        // The lists are not cleared between the cases, so they must stay empty through both.
        EXPECT_TRUE(starts.empty());
        EXPECT_TRUE(updates.empty());
        EXPECT_TRUE(flicks.empty());
        if (blocker) world->Destroy(*blocker);
        Frame();
    }
}

TEST_F(FlickInputTest, ACancelledTouchFlicksLikeARelease) {
    Pointer(Kind::PointerDown, {0, 0.5f, 0});
    // The cancel event carries its own position, and the flick is measured to there: 0 - (-1) = 1
    // along z.
    Pointer(Kind::PointerCancel, {0, 0.5f, -1});
    ASSERT_EQ(flicks.size(), 1u);
    test::ExpectNear3(flicks[0], {0, 0, 1}, "flick", 2e-3f);
    EXPECT_FALSE(flick->StretchAction);
}

TEST_F(FlickInputTest, ATouchStartDuringAnAimKeepsTheFirstTouchedPoint) {
    // The state is set by hand to stand for an aim already under way, with a touched point that
    // differs from the coming press.
    flick->StretchAction = true;
    flick->ClickPosition = {0.3f, 0.5f, 0.2f};
    Pointer(Kind::PointerDown, {0, 0.5f, 0});
    EXPECT_TRUE(starts.empty());
    test::ExpectNear3(flick->ClickPosition, {0.3f, 0.5f, 0.2f}, "the aim's point stays", 2e-3f);
    Pointer(Kind::PointerUp, {0, 0.5f, -1});
    ASSERT_EQ(flicks.size(), 1u);
    // Measured from the kept point this is 0.3 - 0 along x and 0.2 - (-1) along z. It lies about
    // 14 degrees aside, inside the cone, so it is not turned.
    test::ExpectNear3(flicks[0], {0.3f, 0, 1.2f}, "from the first point", 2e-3f);
}

TEST_F(FlickInputTest, SwitchingInputOffMidAimDropsTheFlick) {
    Pointer(Kind::PointerDown, {0, 0.5f, 0});
    Pointer(Kind::PointerMove, {0, 0.5f, -2});
    ASSERT_TRUE(flick->StretchAction);
    flick->SetInputEnabled(false);
    // The frame run by this move lets the component act on the switch before the state is checked.
    // The one update counted below comes from the move made before it.
    Pointer(Kind::PointerMove, {0, 0.5f, -2.5f});
    EXPECT_FALSE(flick->StretchAction);
    EXPECT_FALSE(flick->MouseHovering);
    EXPECT_EQ(updates.size(), 1u) << "no updates while off";
    // The finger is still down when the input comes back, but an aim begins only with a press. The
    // move and the release that follow must therefore raise nothing.
    flick->SetInputEnabled(true);
    Pointer(Kind::PointerMove, {0, 0.5f, -3});
    Pointer(Kind::PointerUp, {0, 0.5f, -3});
    EXPECT_TRUE(flicks.empty());
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(FlickInputTest, ThePlaneFollowsTheCar) {
    car->transform().SetPosition({2, 1.5f, 1});
    // The car was moved through its transform, so the physics world has to take over the new
    // position before the touch looks for the collider there.
    world->GetSystem<engine::PhysicsWorld>()->SyncTransforms();
    Pointer(Kind::PointerDown, {2, 1.5f, 1});
    ASSERT_TRUE(flick->StretchAction);
    test::ExpectNear3(flick->ClickPosition, {2, 1.5f, 1}, "touched point", 2e-3f);
    Pointer(Kind::PointerMove, {2, 1.5f, -1});
    // The camera stays above the origin, so this touch comes in at a slant. A plane left at the
    // old height of 0.5 would give another point, not only another y.
    EXPECT_NEAR(flick->MousePos.y, 1.5f, 1e-5f);
    EXPECT_NEAR(flick->plane.GetDistanceToPoint(car->transform().position()), 0.0f, 1e-5f);
    ASSERT_EQ(updates.size(), 1u);
    test::ExpectNear3(updates[0], {0, 0, 2}, "two units back", 2e-3f);
}

TEST(FlickInputNoCamera, SaysSoOnceAndStartsNoAim) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterRenderTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterProgressTypes(registry);
    RegisterCarTypes(registry);
    engine::World world(registry, engine::Project{});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    auto* input = world.AddSystem(std::make_unique<engine::Input>());
    // The capture starts before the input component exists, so an error logged as early as its
    // creation would be counted too.
    engine::log::Capture log;
    auto* flick = world.CreateGameObject("car")->AddComponent<FlickInput>();
    int raised = 0;
    flick->OnInoutStart.AddListener([&](Vector3) { ++raised; });
    input->Enqueue(engine::InputEvent::Pointer(Kind::PointerDown, 0, {10, 10}));
    // Several frames are run because a message repeated on each frame would show only after the
    // first.
    for (int i = 0; i < 3; ++i)
        world.Step(1.0 / 60.0);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "no main camera"), 1u);
    EXPECT_EQ(raised, 0);
}

}  // namespace
