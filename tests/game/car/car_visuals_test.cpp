// The car's look while aiming and after the flick: stretch, snap-back and burst, skid trails and
// dust on landing and take-off, and the flick and crash vibrations.

#include "game/car/car_visuals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/render/trail_renderer.hpp"
#include "game/car/haptics_manager.hpp"
#include "game/car/register_car_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/progress/register_progress_types.hpp"
#include "sdk/haptics/haptics.hpp"
#include "support/near.hpp"

namespace {

using engine::Vector3;

// A car body with its rig built in code: rear part, spring, burst, two dust effects and two
// trail anchors under a car that stands turned and away from the origin.
class VisualsTest : public ::testing::Test {
protected:
    VisualsTest() { MakeWorld(1.0 / 60.0); }

    // Builds a fresh world with the whole rig and may be called again within a test to change the
    // frame length or start clean. The old world goes before the registry it was built on.
    // Pointers taken from the earlier rig dangle afterwards, so they must be read again.
    void MakeWorld(double frameStep) {
        visuals = nullptr;
        world.reset();
        registry = std::make_unique<engine::Registry>();
        engine::RegisterCoreTypes(*registry);
        engine::RegisterPhysicsTypes(*registry);
        engine::RegisterRenderTypes(*registry);
        RegisterFoundationTypes(*registry);
        RegisterProgressTypes(*registry);
        RegisterCarTypes(*registry);
        world = std::make_unique<engine::World>(
            *registry, engine::Project{},
            engine::WorldOptions{.frameStep = frameStep, .assetsRoot = {}});
        step = frameStep;

        car = world->CreateGameObject("car");
        car->transform().SetPosition({5, 1, -3});
        // The quarter turn maps the car's local +x to world -z and local +z to world +x. The trail
        // anchors at local x -0.4 and 0.4, z -0.8 therefore stand at world z -2.6 and -3.4, x 4.2,
        // and the ground box in the sea test relies on that.
        car->transform().SetEulerAngles({0, 90, 0});
        body = Child(*car, "body");
        body->SetActive(false);  // the rig is wired before the visuals wake
        back = Child(*body, "back");
        // The y and z values here and in the spring's scale are distinct and non-zero, so a
        // stretch that wrote more than x would show up in the expectations.
        back->transform().SetLocalPosition({0, 0.2f, -0.4f});
        spring = Child(*body, "spring");
        spring->transform().SetLocalScale({0, 2, 3});
        engine::GameObject* pointerObject = Child(*body, "pointer");
        pointerObject->SetActive(false);

        visuals = body->AddComponent<CarVisuals>();
        visuals->back = &back->transform();
        visuals->spring = &spring->transform();
        visuals->pointer = pointerObject;
        visuals->flickParticles = Effect(*body, "burst");
        visuals->dustParticles = {Effect(*body, "dustLeft"), Effect(*body, "dustRight")};
        for (const char* name : {"trailLeft", "trailRight"}) {
            engine::GameObject* anchor = Child(*body, name);
            anchor->transform().SetLocalPosition({name[5] == 'L' ? -0.4f : 0.4f, -0.2f, -0.8f});
            visuals->trails.push_back(&anchor->transform());
        }
        // The offset and the 10 degree roll are there to be found again on the spawned trail,
        // which shows that it keeps the template's local pose under its anchor. Ownership passes
        // to the prefab, so skid is empty after the move.
        auto skid = std::make_unique<engine::GameObject>(*world, "skid");
        skid->transform().SetLocalPosition({0, 0.05f, -0.1f});
        skid->transform().SetLocalEulerAngles({0, 0, 10});
        skid->AddComponent<engine::TrailRenderer>();
        visuals->trailsTemplate = std::make_shared<engine::Prefab>(std::move(skid));
        body->SetActive(true);
        world->Step(step);  // a first frame, so the frame's duration is known
    }

    engine::GameObject* Child(engine::GameObject& parent, const char* name) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->transform().SetParent(&parent.transform(), false);
        return o;
    }
    // An effect that keeps playing once started, so that "has been played" stays visible.
    engine::ParticleSystem* Effect(engine::GameObject& parent, const char* name) {
        auto* ps = Child(parent, name)->AddComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->Stop();
        ps->looping = true;
        // A constant 2 second life at 30 particles a second means that a few frames of play leave
        // particles which outlast the stop; the landing test counts on that.
        ps->rateOverTime = 30.0f;
        ps->startLifetime = {2.0f, 2.0f};
        return ps;
    }
    engine::ParticleSystem& Burst() { return *visuals->flickParticles; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(step);
    }

    std::unique_ptr<engine::Registry> registry;
    std::unique_ptr<engine::World> world;
    double step = 1.0 / 60.0;
    engine::GameObject* car = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* back = nullptr;
    engine::GameObject* spring = nullptr;
    CarVisuals* visuals = nullptr;
};

TEST_F(VisualsTest, StretchMovesTheRearAndScalesTheSpringWithinZeroToOne) {
    struct Case {
        float springDefaultDistance;
        float amount;
        float backX;
        float springX;
        float current;
    };
    // Amounts are clamped to 0..1, the rear part moves by 3 times the result, and the spring's x
    // scale is that distance divided by springDefaultDistance. For rest -4 and amount 0.5 the rear
    // goes to 1.5 and the spring to 1.5 / -4 = -0.375; for 1.7 the clamp gives 3 and 3 / -2 =
    // -1.5. The sign of the rest distance thus decides the sign of the scale.
    const Case cases[] = {
        {-2, 0.0f, 0.0f, 0.0f, 0.0f},    {-2, 0.5f, 1.5f, -0.75f, 0.5f},
        {-2, 1.0f, 3.0f, -1.5f, 1.0f},   {-2, 1.7f, 3.0f, -1.5f, 1.0f},
        {-2, -0.4f, 0.0f, 0.0f, 0.0f},   {2, 1.0f, 3.0f, 1.5f, 1.0f},
        {-4, 0.5f, 1.5f, -0.375f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "rest " << c.springDefaultDistance << ", amount " << c.amount);
        visuals->springDefaultDistance = c.springDefaultDistance;
        visuals->SetStretch({0, 0, 1}, c.amount);
        test::ExpectNear3(back->transform().localPosition(), {c.backX, 0.2f, -0.4f}, "rear part",
                          1e-4f);
        test::ExpectNear3(spring->transform().localScale(), {c.springX, 2, 3}, "spring", 1e-4f);
        EXPECT_FLOAT_EQ(visuals->currentAmount, c.current);
    }
}

TEST_F(VisualsTest, SetStretchTurnsTheBodyToTheAim) {
    // The aim is a world direction: the car's own quarter turn is not added to it, so the body's
    // world forward must equal the aim itself.
    visuals->SetStretch(glm::normalize(Vector3{1, 0, 1}), 0.3f);
    test::ExpectNear3(body->transform().forward(), glm::normalize(Vector3{1, 0, 1}), "forward",
                      1e-4f);
    test::ExpectNear3(body->transform().up(), {0, 1, 0}, "up", 1e-4f);
    // A zero aim leaves the heading alone instead of turning the body to nowhere.
    visuals->SetStretch({0, 0, 0}, 0.6f);
    test::ExpectNear3(body->transform().forward(), glm::normalize(Vector3{1, 0, 1}), "kept forward",
                      1e-4f);
    EXPECT_FLOAT_EQ(visuals->currentAmount, 0.6f);
}

TEST_F(VisualsTest, ResetRotationStandsTheBodyOnTheTrack) {
    struct Case {
        const char* what;
        Vector3 trackForward;
        Vector3 up;
    };
    // The expected up is the track direction turned a quarter back in the y-z plane: (0, 0.5,
    // 0.866) gives (0, 0.866, -0.5), and their dot product is 0. A rising ramp leans the up vector
    // towards -z, a falling one towards +z.
    const float c30 = std::cos(glm::radians(30.0f)), s30 = std::sin(glm::radians(30.0f));
    const Case cases[] = {
        {"flat, along +z", {0, 0, 1}, {0, 1, 0}},
        {"ramp rising 30 degrees", {0, s30, c30}, {0, c30, -s30}},
        {"ramp falling 30 degrees", {0, -s30, c30}, {0, c30, s30}},
    };
    for (const Case& c : cases) {
        visuals->ResetRotation(c.trackForward);
        test::ExpectNear3(body->transform().up(), c.up, c.what, 1e-4f);
    }
}

TEST_F(VisualsTest, PointerFollowsTheAimAndMayBeAbsent) {
    engine::GameObject* p = visuals->pointer.get();
    visuals->SetPointerState(true);
    EXPECT_TRUE(p->activeSelf());
    visuals->SetPointerState(false);
    EXPECT_FALSE(p->activeSelf());
    visuals->pointer = nullptr;
    visuals->SetPointerState(true);  // nothing to show, nothing happens
    EXPECT_FALSE(p->activeSelf());
}

TEST_F(VisualsTest, AFlickWithoutStretchPlaysTheBurstAtOnce) {
    EXPECT_FALSE(Burst().isEmitting());
    // currentAmount is still 0, so there is nothing to unwind and the burst has to start inside
    // this call, with no frame stepped.
    visuals->OnFlick();
    EXPECT_TRUE(Burst().isEmitting());
}

TEST_F(VisualsTest, SnapBackUnwindsEightTimesTheFrameThenBursts) {
    visuals->SetStretch({0, 0, 1}, 1.0f);
    visuals->OnFlick();
    // The stretch shrinks by 8 per second. At 60 frames a second that is 0.1333 a step: 0.8667
    // right after the flick, 0.6 two frames later, with the rear at 1.8.
    const float perFrame = 8.0f / 60.0f;
    EXPECT_NEAR(visuals->currentAmount, 1.0f - perFrame, 1e-5f) << "the first step runs at once";
    Frames(2);
    EXPECT_NEAR(visuals->currentAmount, 1.0f - 3 * perFrame, 1e-5f);
    EXPECT_NEAR(back->transform().localPosition().x, 3.0f * (1.0f - 3 * perFrame), 1e-4f);
    EXPECT_FALSE(Burst().isEmitting());
    // These bring the count to eight steps, 64/60 in total, so the last one overshoots and must be
    // clamped to exactly 0.
    Frames(5);
    EXPECT_FLOAT_EQ(visuals->currentAmount, 0.0f) << "eight steps of 8/60 cover a full stretch";
    EXPECT_FLOAT_EQ(back->transform().localPosition().x, 0.0f);
    EXPECT_FALSE(Burst().isEmitting()) << "the burst follows on the next frame";
    Frames(1);
    EXPECT_TRUE(Burst().isEmitting());
    EXPECT_EQ(world->routines().runningCount(), 0u);
}

TEST_F(VisualsTest, AFullStretchUnwindsInAnEighthOfASecondAtAnyFrameRate) {
    // At 1/30 s a step takes off 0.267, so four are needed: three frames are 0.1 s and four are
    // 0.133 s, on either side of 0.125. At 1/144 s it takes 18 steps, which is 0.125 s exactly,
    // hence the 1e-6 allowance for rounding.
    for (const double frameStep : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0, 0.05}) {
        SCOPED_TRACE(::testing::Message() << "frame " << frameStep << " s");
        MakeWorld(frameStep);
        visuals->SetStretch({0, 0, 1}, 1.0f);
        visuals->OnFlick();
        // Starts at 1 because OnFlick has already unwound one step. The bound in the loop turns a
        // stretch that is stuck above zero into a failure instead of a hang.
        int steps = 1;
        while (visuals->currentAmount > 0.0f && steps < 1000) {
            Frames(1);
            ++steps;
        }
        EXPECT_LT((steps - 1) * frameStep, 0.125 - 1e-6);
        EXPECT_GE(steps * frameStep, 0.125 - 1e-6);
    }
}

TEST_F(VisualsTest, ANewFlickDuringSnapBackUnwindsOnceFromWhereItIs) {
    visuals->SetStretch({0, 0, 1}, 1.0f);
    visuals->OnFlick();
    Frames(2);
    const float perFrame = 8.0f / 60.0f;
    // This is 0.6 after three steps. The second flick takes it to 0.467 at once and the next frame
    // to 0.333; with the old routine still running, that frame would take two steps and end at
    // 0.2.
    const float before = visuals->currentAmount;
    visuals->OnFlick();
    EXPECT_NEAR(visuals->currentAmount, before - perFrame, 1e-5f) << "not back to full";
    EXPECT_EQ(world->routines().runningCount(), 1u);
    Frames(1);
    EXPECT_NEAR(visuals->currentAmount, before - 2 * perFrame, 1e-5f)
        << "one routine: the old one no longer unwinds as well";
}

TEST_F(VisualsTest, DestroyingTheCarEndsTheSnapBack) {
    visuals->SetStretch({0, 0, 1}, 1.0f);
    visuals->OnFlick();
    // It is the parent that is destroyed, so the routine has to end together with a component
    // further down. Three frames are too few for the snap-back to finish by itself: it would still
    // be at 0.467.
    world->Destroy(*car);
    Frames(3);
    EXPECT_EQ(world->routines().runningCount(), 0u);
}

TEST_F(VisualsTest, LandingTwiceWithATakeOffBetweenLeavesOneTrailAttachedAndOneFading) {
    visuals->GorundStateChanged(true);
    // A Ref reads as null once its object is destroyed, so these can be checked after the marks
    // are gone, where a raw pointer would dangle.
    std::vector<engine::Ref<engine::GameObject>> firstTrails;
    std::vector<Vector3> laidAt;
    for (const auto& anchor : visuals->trails) {
        ASSERT_EQ(anchor->childCount(), 1u);
        engine::Transform* t = anchor->GetChild(0);
        EXPECT_NE(t->GetComponent<engine::TrailRenderer>(), nullptr);
        test::ExpectNear3(t->localPosition(), {0, 0.05f, -0.1f}, "placed by the template", 1e-4f);
        EXPECT_NEAR(t->localEulerAngles().z, 10.0f, 1e-3f);
        firstTrails.emplace_back(&t->gameObject());
        // World positions, to compare after the trail has lost its parent; detaching must convert
        // the pose instead of keeping the local one.
        laidAt.push_back(t->position());
    }
    for (const auto& dust : visuals->dustParticles)
        EXPECT_TRUE(dust->isEmitting());

    Frames(10);
    visuals->GorundStateChanged(false);
    for (size_t i = 0; i < firstTrails.size(); ++i) {
        EXPECT_EQ(visuals->trails[i]->childCount(), 0u);
        engine::GameObject* trail = firstTrails[i].get();
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->parent(), nullptr) << "left on the track";
        test::ExpectNear3(trail->transform().position(), laidAt[i], "keeps its place in the world",
                          1e-4f);
    }
    for (const auto& dust : visuals->dustParticles) {
        EXPECT_FALSE(dust->isEmitting());
        EXPECT_GT(dust->particleCount(), 0) << "the dust lives out";
    }

    Frames(60);  // one second in the air
    visuals->GorundStateChanged(true);
    for (const auto& anchor : visuals->trails) {
        ASSERT_EQ(anchor->childCount(), 1u) << "one trail per anchor";
        EXPECT_NE(&anchor->GetChild(0)->gameObject(), firstTrails[0].get());
    }
    // The detached marks go ten seconds after the take-off, not before.
    Frames(60 * 9 - 10 - 1);
    // It is now 60 + 529 = 589 frames since the take-off, about 9.8 s, so the marks must still
    // exist. The 20 frames after that make 609, about 10.15 s, past the limit.
    for (const auto& trail : firstTrails)
        EXPECT_NE(trail.get(), nullptr);
    Frames(20);
    for (const auto& trail : firstTrails)
        EXPECT_EQ(trail.get(), nullptr);
    for (const auto& anchor : visuals->trails)
        EXPECT_EQ(anchor->childCount(), 1u) << "the attached trail stays";
}

// Marks and dust only where a wheel is over still ground: not from a wheel out past the edge
// over the sea, and not on a moving platform, which would carry the ground from under them.
TEST_F(VisualsTest, AWheelLaysNoMarkOverTheSeaNorOnAMovingPlatform) {
    struct Case {
        const char* what;
        bool platform;
        std::vector<size_t> marking;  // the anchors that lay a mark
        bool dust;
    };
    // One wheel over still ground is enough for both dust effects, while marks are decided anchor
    // by anchor.
    const Case cases[] = {{"the right wheel past the edge", false, {0}, true},
                          {"on a moving platform", true, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeWorld(1.0 / 60.0);
        world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
        constexpr int kGround = 8;
        visuals->groundMask.value = 1u << kGround;
        // Under the car and its left wheel (z -2.6); the right one (z -3.4) is out past its side.
        engine::GameObject* ground = world->CreateGameObject("ground");
        ground->SetLayer(kGround);
        ground->transform().SetPosition({5, 0.25f, -1.6f});
        // Centred at z -1.6 and 3.2 deep, the box runs from z -3.2 to 0, so the right wheel is 0.2
        // past its side. Its top is at y 0.5, 0.3 below the anchors at y 0.8.
        ground->AddComponent<engine::BoxCollider>()->SetSize({10, 0.5f, 3.2f});
        // The platform does not actually move here: the kinematic body on the ground is the sole
        // difference from the first case, and it alone must keep the left wheel from marking.
        if (c.platform) ground->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        body->SetActive(true);
        Frames(1);
        visuals->GorundStateChanged(true);
        Frames(2);
        for (size_t i = 0; i < visuals->trails.size(); ++i) {
            const bool marks = std::find(c.marking.begin(), c.marking.end(), i) != c.marking.end();
            EXPECT_EQ(visuals->trails[i]->childCount(), marks ? 1u : 0u) << "anchor " << i;
        }
        for (const auto& dust : visuals->dustParticles)
            EXPECT_EQ(dust->isEmitting(), c.dust);
    }
}

TEST_F(VisualsTest, MissingRigPartsAreSkipped) {
    engine::log::Capture log;
    visuals->back = nullptr;
    visuals->spring = nullptr;
    visuals->flickParticles = nullptr;
    visuals->trails.push_back(nullptr);
    visuals->SetStretch({0, 0, 1}, 0.5f);
    EXPECT_FLOAT_EQ(visuals->currentAmount, 0.5f);
    visuals->OnFlick();
    // From 0.5 the snap-back needs four steps of 0.133, so ten frames leave room for the end of
    // the routine, where the missing burst is reached.
    Frames(10);
    EXPECT_FLOAT_EQ(visuals->currentAmount, 0.0f);
    visuals->GorundStateChanged(true);
    visuals->GorundStateChanged(false);
    visuals->trailsTemplate = nullptr;
    // Two landings over several anchors, and still one warning: the missing template must be
    // reported once and not per anchor or per landing.
    visuals->GorundStateChanged(true);
    visuals->GorundStateChanged(true);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "trailsTemplate"), 1u) << "said once";
}

// ---- haptics

class HapticsManagerTest : public ::testing::Test {
protected:
    HapticsManagerTest() {
        engine::RegisterCoreTypes(registry);
        world = std::make_unique<engine::World>(registry, engine::Project{});
    }
    sdk::haptics::Haptics& Device() { return sdk::haptics::Haptics::Of(*world); }

    engine::Registry registry;
    std::unique_ptr<engine::World> world;
};

TEST_F(HapticsManagerTest, FlickAndCrashVibrationsByDevice) {
    using sdk::haptics::Played;
    using sdk::haptics::Preset;
    using Kind = Played::Kind;
    struct Case {
        const char* what;
        sdk::haptics::Settings settings;
        std::vector<Played> expected;
    };
    // The first entry comes from LightVibration and the second from MediumVibration, and the names
    // are one step apart from the presets: light plays MediumImpact and medium plays HeavyImpact.
    // The last field says whether the device could vibrate.
    const Case cases[] = {
        {"phone with presets",
         {.presetsSupported = true, .canVibrate = true},
         {{Kind::Preset, Preset::MediumImpact, true}, {Kind::Preset, Preset::HeavyImpact, true}}},
        {"phone without presets: both plain",
         {.presetsSupported = false, .canVibrate = true},
         {{Kind::Vibration, Preset::Selection, true}, {Kind::Vibration, Preset::Selection, true}}},
        {"desktop: recorded, not felt",
         {},
         {{Kind::Vibration, Preset::Selection, false},
          {Kind::Vibration, Preset::Selection, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer about preset support is kept for the life of a world, so a case needs a new
        // one, configured before its first vibration. The old world is destroyed before its
        // successor is built.
        world.reset();
        world = std::make_unique<engine::World>(registry, engine::Project{});
        Device().Configure(c.settings);
        HapticsManager::LightVibration();
        HapticsManager::MediumVibration();
        EXPECT_EQ(Device().played(), c.expected);
    }
}

TEST_F(HapticsManagerTest, SupportIsAskedOnceOnFirstUse) {
    Device().Configure({.presetsSupported = false, .canVibrate = true});
    EXPECT_FALSE(HapticsManager::HapticsSupported());
    Device().Configure({.presetsSupported = true, .canVibrate = true});
    EXPECT_FALSE(HapticsManager::HapticsSupported());
    HapticsManager::Vibrate(sdk::haptics::Preset::Success);
    ASSERT_EQ(Device().played().size(), 1u);
    // Preset support was stored as false, so Success goes out as a plain vibration although the
    // device would now accept the preset.
    EXPECT_EQ(Device().played()[0].kind, sdk::haptics::Played::Kind::Vibration);

    // A new world asks its own device afresh.
    world.reset();
    world = std::make_unique<engine::World>(registry, engine::Project{});
    Device().Configure({.presetsSupported = true, .canVibrate = true});
    EXPECT_TRUE(HapticsManager::HapticsSupported());
}

}  // namespace
