// The car's movement on the Bullet-backed engine: the flick's velocity change, the hold while
// aiming, when the car may be pushed again, the ground probe against the ground contact, and the
// slope of the track under the car.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "car_fixture.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register_physics_types.hpp"
#include "game/car/player_movement.hpp"

namespace {

using engine::Vector3;

using cartest::kCar;
using cartest::kGround;

// Every test starts with its own registry and a new world. The helpers below add bodies to that
// world, and time moves only when a test calls Steps, so a query made before the first step sees
// the scene exactly as it was built.
class PlayerMovementTest : public ::testing::Test {
protected:
    PlayerMovementTest() {
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPhysicsTypes(registry_);
        registry_.Register<PlayerMovement>("PlayerMovement");
        MakeWorld();
    }

    // Destroys the old world before building the next, so a test can set up several scenes.
    // Everything handed out earlier dangles after this call: the references from Ground and Car,
    // and rig_ until Car runs again. The registry is kept, since its types need registering only
    // once.
    void MakeWorld() {
        world_.reset();
        engine::Project project;
        project.layers[kGround] = "Ground";
        project.layers[kCar] = "Car";
        world_ = std::make_unique<engine::World>(registry_, project);
        world_->AddSystem(std::make_unique<engine::PhysicsWorld>(*world_));
    }

    engine::World& world() { return *world_; }
    engine::PhysicsWorld& physics() { return *world_->GetSystem<engine::PhysicsWorld>(); }
    float dt() const { return world_->time().fixedDeltaTime; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(dt());
    }

    // A box of ground on the Ground layer (or another).
    engine::BoxCollider& Ground(const Vector3& at, const Vector3& size, int layer = kGround) {
        engine::GameObject* o = world_->CreateGameObject("Ground");
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return *box;
    }

    // A ramp of two triangles rising along +z at `degrees`, through `origin`.
    void Ramp(const Vector3& origin, float degrees) {
        const float rise = std::tan(glm::radians(degrees));
        auto mesh = std::make_shared<engine::Mesh>();
        // The height at each end is 5 * rise over a run of 5, so the slope is the tangent of the
        // angle. At 20 degrees rise is about 0.364, and the far edge lies 1.82 above the origin
        // and the near edge 1.82 below.
        mesh->SetVertices(
            {{-5, -5 * rise, -5}, {-5, 5 * rise, 5}, {5, 5 * rise, 5}, {5, -5 * rise, -5}});
        // Both triangles are wound the same way: the cross product of their edges has a positive
        // y, so the two halves face up together.
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        engine::GameObject* o = world_->CreateGameObject("Ramp");
        o->SetLayer(kGround);
        o->transform().SetPosition(origin);
        o->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
    }

    // A car of 1 x 0.5 x 2 with its centre-of-mass marker 0.1 below its middle.
    PlayerMovement& Car(const Vector3& at) {
        engine::GameObject* car = world_->CreateGameObject("Car");
        car->SetLayer(kCar);
        car->transform().SetPosition(at);
        // rig_ is overwritten on each call. A test with two cars must copy it before making the
        // second.
        rig_ = car->AddComponent<engine::Rigidbody>();
        // A mass other than 1 makes a result that was divided by mass show up in the velocity
        // checks.
        rig_->SetMass(3.0f);
        car->AddComponent<engine::BoxCollider>()->SetSize({1, 0.5f, 2});
        engine::GameObject* marker = world_->CreateGameObject("CenterOfMass");
        marker->transform().SetParent(&car->transform(), false);
        marker->transform().SetLocalPosition({0, -0.1f, 0});
        auto* movement = car->AddComponent<PlayerMovement>();
        movement->TargetRig = rig_;
        movement->centerOfMass = &marker->transform();
        // Only the Ground layer's bit is set, so a collider on layer 0 carries the car without
        // counting as ground.
        movement->GroundMask.value = 1u << kGround;
        // The car's middle rests 0.25 above the surface it stands on, half its height. That leaves
        // 0.5 enough to reach the ground even through the thin plate used below, where the middle
        // is 0.35 above it.
        movement->detectionDistance = 0.5f;
        return *movement;
    }

    // Declared before world_, so the world, which was built with a reference to it, is destroyed
    // first.
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    // Body of the car made last; the world owns it.
    engine::Rigidbody* rig_ = nullptr;
};

// The tolerance bounds the length of the difference, so it limits the error of the three
// components together rather than each alone.
MATCHER_P2(Near3, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

TEST_F(PlayerMovementTest, FirstFrameSetsTheCentreOfMassAndKeepsTheCarAwake) {
    PlayerMovement& movement = Car({0, 5, 0});
    Steps(1);
    EXPECT_THAT(rig_->centerOfMass(), Near3(Vector3(0, -0.1f, 0), 1e-6f));
    EXPECT_EQ(rig_->sleepThreshold(), 0.0f);
    (void)movement;
}

// Worked through for {0.3, 0, 0.4}, whose length is 0.5: the push is (270, 0, 360) and the lift
// 400 * 0.5 = 200, so the velocity must be (270, 200, 360) times the step squared. The lift
// follows the length of the flick, not its direction.
TEST_F(PlayerMovementTest, FlickChangesVelocityByPushAndLiftTimesTheStepSquared) {
    const Vector3 flicks[] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0.3f, 0, 0.4f}, {-0.2f, 0, 0}};
    for (const Vector3& v : flicks) {
        // A fresh world for each flick keeps the speed left by the last one out of the result.
        MakeWorld();
        PlayerMovement& movement = Car({0, 5, 0});
        movement.pushForce = 900.0f;
        movement.jumpForce = 400.0f;
        rig_->SetUseGravity(false);  // the flick alone
        // This sideways speed is missing from the expected value because OnFlickStart sets the
        // velocity to zero. If it were kept, x would be off by 1.
        rig_->SetVelocity({1, 0, 0});
        Steps(1);
        movement.OnFlickStart();
        movement.OnFlick(v);
        Steps(1);
        const float step = dt();
        const Vector3 expected =
            (movement.pushForce * v + movement.jumpForce * glm::length(v) * engine::kVectorUp) *
            step * step;
        EXPECT_THAT(rig_->velocity(), Near3(expected, 1e-5f)) << v.x << " " << v.z;
    }
}

// The cars weigh 50 and 3 and start ten units apart, so they cannot touch. Push and lift are both
// linear in the flick's length, so doubling the velocity of the half flick must give that of the
// full one despite the masses.
TEST_F(PlayerMovementTest, FlickIgnoresMassAndHalfAFlickGivesHalfThePush) {
    PlayerMovement& full = Car({-5, 5, 0});
    full.pushForce = full.jumpForce = 1000.0f;
    // Saved now because the next call to Car points rig_ at the other body.
    engine::Rigidbody* fullRig = rig_;
    fullRig->SetMass(50.0f);
    PlayerMovement& half = Car({5, 5, 0});
    half.pushForce = half.jumpForce = 1000.0f;
    engine::Rigidbody* halfRig = rig_;
    for (engine::Rigidbody* r : {fullRig, halfRig})
        r->SetUseGravity(false);
    Steps(1);
    full.OnFlick({0, 0, 1});
    half.OnFlick({0, 0, 0.5f});
    Steps(1);
    EXPECT_THAT(halfRig->velocity() * 2.0f, Near3(fullRig->velocity(), 1e-5f));
    EXPECT_NEAR(fullRig->velocity().y, 1000.0f * dt() * dt(), 1e-5f);
}

TEST_F(PlayerMovementTest, AimingHoldsTheCarInXAndZWhileItStillFalls) {
    PlayerMovement& movement = Car({0, 5, 0});
    rig_->SetVelocity({4, 0, 3});
    Steps(1);
    movement.OnFlickStart();
    // Pins the exact set of constraints as a number. The steps below show its effect: x and z stay
    // put while y falls.
    EXPECT_EQ(static_cast<int>(rig_->constraints()), 10);
    // The downward speed gained in the first step is cleared too, not just the sideways part.
    EXPECT_EQ(rig_->velocity(), Vector3(0, 0, 0));
    const Vector3 held = rig_->transform().position();
    rig_->AddForce({20, 0, 20}, engine::ForceMode::VelocityChange);  // a knock while aiming
    Steps(10);
    // Compared exactly, since the hold must cancel the knock altogether rather than damp it.
    EXPECT_EQ(rig_->transform().position().x, held.x);
    EXPECT_EQ(rig_->transform().position().z, held.z);
    EXPECT_LT(rig_->transform().position().y, held.y - 0.1f);

    // A flick of no strength only lets go.
    const Vector3 before = rig_->velocity();
    movement.OnFlick(Vector3{0.0f});
    EXPECT_EQ(static_cast<int>(rig_->constraints()), 0);
    rig_->SetUseGravity(false);
    Steps(1);
    EXPECT_THAT(rig_->velocity(), Near3(before, 1e-6f));
}

TEST_F(PlayerMovementTest, CanPushAtExactlyPushStepButNotAbove) {
    Ground({0, -0.5f, 0}, {20, 1, 20});
    // The underside starts at 0.3 - 0.25 = 0.05 above the ground, and the twenty steps let the car
    // drop and settle.
    PlayerMovement& movement = Car({0, 0.3f, 0});
    Steps(20);
    ASSERT_TRUE(movement.IsTouchingGround);
    ASSERT_TRUE(movement.IsGrounded());
    EXPECT_TRUE(movement.CanPush());
    rig_->SetVelocity({0, 0, movement.pushStep});
    EXPECT_TRUE(movement.CanPush()) << "equality passes";
    // nextafter gives the very next float above pushStep, so this fails as soon as the limit is
    // loosened at all, while the line before fails if equality stops passing.
    rig_->SetVelocity({0, 0, std::nextafter(movement.pushStep, 10.0f)});
    EXPECT_FALSE(movement.CanPush());
    rig_->SetVelocity({-movement.pushStep, 0, 0});
    EXPECT_TRUE(movement.CanPush());

    // Off the ground, slow or not, no push.
    rig_->SetVelocity({0, 6, 0});
    Steps(5);
    EXPECT_FALSE(movement.IsTouchingGround);
    EXPECT_FALSE(movement.IsGrounded());
    // The speed is back to zero, so only the lost ground can be the reason for the refusal.
    rig_->SetVelocity({0, 0, 0});
    EXPECT_FALSE(movement.CanPush());
}

// Separates the two ground tests. The plate's top is at 0.1, so the car's middle rests at 0.1 +
// 0.25 = 0.35. The probe filters by layer and reaches the ground beneath, while the contact is
// with the plate alone. The car is at rest, so CanPush refuses for want of contact, not for speed.
TEST_F(PlayerMovementTest, GroundedButNotTouchingWhenRestingOnAnotherLayer) {
    Ground({0, -0.5f, 0}, {20, 1, 20});
    Ground({0, 0.05f, 0}, {20, 0.1f, 20}, 0);  // a plate that is not ground
    PlayerMovement& movement = Car({0, 0.4f, 0});
    Steps(20);
    EXPECT_NEAR(rig_->transform().position().y, 0.35f, 0.02f) << "resting on the plate";
    EXPECT_TRUE(movement.IsGrounded()) << "the probe passes the plate and finds the ground";
    EXPECT_FALSE(movement.IsTouchingGround);
    EXPECT_FALSE(movement.CanPush());
}

TEST_F(PlayerMovementTest, TrackForwardOnFlatGroundOnARampAndOverAGap) {
    Ground({0, -0.5f, 0}, {20, 1, 20});
    PlayerMovement& flat = Car({0, 0.3f, 0});
    // No step has run yet, so the answer comes from the placed colliders alone.
    EXPECT_THAT(flat.GetTrackForward(), Near3(engine::kVectorForward, 1e-6f));

    MakeWorld();
    Ramp({0, 0, 0}, 20.0f);
    PlayerMovement& onRamp = Car({0, 0.5f, 0});
    const float a = glm::radians(20.0f);
    // The unit vector up a 20 degree slope, about (0, 0.342, 0.940).
    EXPECT_THAT(onRamp.GetTrackForward(), Near3(Vector3(0, std::sin(a), std::cos(a)), 1e-5f));

    // The probes look along world z whatever way the car faces.
    onRamp.transform().SetEulerAngles({0, 90, 0});
    // The transform was set directly and no step follows, so the physics side has to be brought up
    // to date before it is queried.
    physics().SyncTransforms();
    EXPECT_THAT(onRamp.GetTrackForward(), Near3(Vector3(0, std::sin(a), std::cos(a)), 1e-5f));

    // Ground ends between the two probes: the front one finds nothing.
    MakeWorld();
    // The box is centred at z = -5 with a half length of 5.2, so it runs from -10.2 to 0.2 and
    // ends just ahead of the car's middle. With one probe missing there is no slope to measure,
    // and the result falls back to plain forward.
    Ground({0, -0.5f, -5.0f}, {4, 1, 10.4f});  // up to z = 0.2
    PlayerMovement& atEdge = Car({0, 0.3f, 0});
    EXPECT_THAT(atEdge.GetTrackForward(), Near3(engine::kVectorForward, 1e-6f));

    // A ramp more than 10 units below the probes is out of reach; just within, it counts.
    MakeWorld();
    Ramp({0, -7.5f, 0}, 20.0f);  // 9.5 below the probes
    PlayerMovement& high = Car({0, 0.0f, 0});
    // The slope gives a y of about 0.342 and the fallback gives 0, so 0.3 tells them apart.
    EXPECT_GT(high.GetTrackForward().y, 0.3f);
    // One unit higher puts the ramp 10.5 below the probes, past their reach of 10.
    high.transform().SetPosition({0, 1.0f, 0});
    physics().SyncTransforms();
    EXPECT_THAT(high.GetTrackForward(), Near3(engine::kVectorForward, 1e-6f));
}

TEST_F(PlayerMovementTest, MissingBodyIsLoggedOnceAndNothingMoves) {
    engine::log::Capture log;
    PlayerMovement& movement = Car({0, 5, 0});
    // Cleared before the first step, so the component never runs with a body. Two steps and four
    // later calls must add up to a single error.
    movement.TargetRig = nullptr;
    Steps(2);
    movement.OnFlickStart();
    movement.OnFlick({0, 0, 1});
    movement.ResetVelocity();
    EXPECT_FALSE(movement.CanPush());
    EXPECT_EQ(log.Count(engine::log::Level::Error, "TargetRig"), 1u);
}

}  // namespace
