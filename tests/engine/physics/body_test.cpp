// Rigid bodies on Bullet: the fixed step and gravity, the four force modes, drag, the gravity
// switch, kinematic bodies, constraints, the centre of mass, sleeping, and velocities.

#include "engine/physics/physics_test_support.hpp"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vector3;

class BodyTest : public PhysicsTest {};

// Compares the length of the difference vector, not each component, so the tolerance is a radius
// around the expected point.
MATCHER_P2(Near3, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

TEST_F(BodyTest, FallsUnderTheProjectsGravityInItsFixedStep) {
    // Gravity and step both differ from the values the other tests run with, so the numbers below
    // come out only if the world takes them from the project.
    engine::Project project;
    project.gravity = {0.0f, -4.0f, 0.0f};
    project.fixedDeltaTime = 0.01f;
    MakeWorld(project);
    engine::Rigidbody& body = DynamicSphere("Ball", {0, 10, 0});
    // Any drag would scale the velocity in each step and spoil the closed formula below.
    body.SetDrag(0.0f);

    world().Step(0.05);  // five fixed steps of 0.01 s
    // Five steps of 0.01 s at -4 add up to -0.2.
    EXPECT_THAT(body.velocity(), Near3(Vector3(0, -0.2f, 0), 1e-5f));
    // Semi-implicit Euler: each step moves by the velocity after that step's gravity.
    const float fallen = 0.01f * 0.01f * 4.0f * (1 + 2 + 3 + 4 + 5);
    // The sum is 0.0001 * 4 * 15 = 0.006, so the ball ends at 9.994. Moving by the velocity before
    // gravity was added would give 0.004 instead.
    EXPECT_NEAR(body.transform().position().y, 10.0f - fallen, 1e-5f);
    EXPECT_NEAR(body.position().y, body.transform().position().y, 1e-6f);
}

TEST_F(BodyTest, EachForceModeChangesVelocityOverTheNextStepAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for F = 3 on a body of mass 2 with dt = 0.02
    };
    // The four results are 0.03, 0.06, 1.5 and 3: Force and Acceleration are scaled by the step's
    // length, Force and Impulse are divided by the mass. A mass of 2 and a step of 0.02 keep the
    // four apart.
    const Case cases[] = {
        {ForceMode::Force, 3.0f * 0.02f / 2.0f},
        {ForceMode::Acceleration, 3.0f * 0.02f},
        {ForceMode::Impulse, 3.0f / 2.0f},
        {ForceMode::VelocityChange, 3.0f},
    };
    for (const Case& c : cases) {
        // Each case gets a new world, so no force or body carries over. The reference from the
        // previous round dies with its world, which is why the body is built again inside the
        // loop.
        MakeWorld();
        engine::Rigidbody& body = DynamicBox("Box", {0, 5, 0});
        body.SetMass(2.0f);
        body.SetUseGravity(false);
        body.SetDrag(0.0f);
        // Starting at 1 rather than 0 shows that the force adds to the velocity instead of
        // replacing it.
        body.SetVelocity({1, 0, 0});
        body.AddForce({3, 0, 0}, c.mode);
        EXPECT_EQ(body.velocity(), Vector3(1, 0, 0)) << "only the step applies it";
        Steps(1);
        EXPECT_NEAR(body.velocity().x, 1.0f + c.expectedDv, 1e-5f) << static_cast<int>(c.mode);
        // A second step without a new AddForce must leave the velocity alone: the force is used up
        // by the step that applied it.
        Steps(1);
        EXPECT_NEAR(body.velocity().x, 1.0f + c.expectedDv, 1e-5f) << "applied once";
        // AddForce acts through the centre of mass, so no spin may appear in any mode.
        EXPECT_NEAR(glm::length(body.angularVelocity()), 0.0f, 1e-6f);
    }
}

TEST_F(BodyTest, ForceAtAPointTurnsTheBodyAboutItsCentreOfMass) {
    engine::Rigidbody& body = DynamicBox("Box", {0, 5, 0});
    body.SetUseGravity(false);
    // Angular drag would take part of the spin within the same step.
    body.SetAngularDrag(0.0f);
    // An impulse along +z on the +x side turns the box about -y.
    body.AddForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);
    Steps(1);
    // An impulse of 1 gives a speed of 1 here because the body still has its default mass; the
    // offset of the point does not reduce the linear part.
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-5f);
    // The torque is (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0). The bound asks for the direction and a
    // clear amount only, without depending on the exact inertia of the box.
    EXPECT_LT(body.angularVelocity().y, -0.1f);
    EXPECT_NEAR(body.angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body.angularVelocity().z, 0.0f, 1e-5f);

    // Through the centre of mass: no turn.
    MakeWorld();
    engine::Rigidbody& other = DynamicBox("Box", {0, 5, 0});
    other.SetUseGravity(false);
    other.AddForceAtPosition({0, 0, 1}, {0, 5, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(glm::length(other.angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(BodyTest, DragScalesVelocityEachStep) {
    engine::Rigidbody& body = DynamicSphere("Ball", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetDrag(2.0f);
    body.SetVelocity({5, 0, 0});
    Steps(10);
    // Each step multiplies the velocity by 1 - drag * dt = 0.96, so after ten steps 5 * 0.96^10 is
    // about 3.32. This is the discrete factor, not the exponential e^(-drag * t), which would give
    // about 3.35.
    EXPECT_NEAR(body.velocity().x, 5.0f * std::pow(1.0f - 2.0f * 0.02f, 10.0f), 1e-3f);
}

TEST_F(BodyTest, GravitySwitchAndKinematicBodiesStayPut) {
    engine::Rigidbody& floating = DynamicBox("Floating", {0, 5, 0});
    floating.SetUseGravity(false);
    engine::Rigidbody& kinematic = DynamicBox("Kinematic", {5, 5, 0});
    kinematic.SetIsKinematic(true);
    // A push this large would throw a dynamic body far away at once, so the exact position below
    // shows that the kinematic body ignores forces.
    kinematic.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_EQ(floating.transform().position(), Vector3(0, 5, 0));
    EXPECT_EQ(kinematic.transform().position(), Vector3(5, 5, 0));

    // The switch works on a body that has already been simulated. Five steps of gravity give about
    // -9.81 * 0.1 = -0.98, just past the bound of -0.9.
    floating.SetUseGravity(true);
    Steps(5);
    EXPECT_LT(floating.velocity().y, -0.9f);
}

TEST_F(BodyTest, FreezingXAndZHoldsThemWhileYStillFalls) {
    engine::Rigidbody& body = DynamicBox("Car", {1, 10, 2});
    // The velocity is set before the constraints, so that there is motion on the axes to be frozen
    // for SetConstraints to stop.
    body.SetVelocity({3, 0, -2});
    body.SetConstraints(RigidbodyConstraints::FreezePositionX |
                        RigidbodyConstraints::FreezePositionZ);
    // Pins the combined number of the two flags; renumbering the enum would fail here even if the
    // behaviour stayed the same.
    EXPECT_EQ(static_cast<int>(body.constraints()), 10);
    // Read without a step in between: SetConstraints itself clears the frozen axes. The y part is
    // 0 only because the body has not fallen yet.
    EXPECT_EQ(body.velocity(), Vector3(0, 0, 0)) << "held axes stop at once";
    body.AddForce({50, 0, 50}, ForceMode::VelocityChange);
    Steps(10);
    // Exact equality, since a frozen axis may not drift even by rounding, whatever the push.
    EXPECT_EQ(body.transform().position().x, 1.0f);
    EXPECT_EQ(body.transform().position().z, 2.0f);
    // Ten steps of gravity drop the body by 0.02 * 0.02 * 9.81 * 55, about 0.22, to a speed of
    // about 1.96.
    EXPECT_LT(body.transform().position().y, 9.9f);
    EXPECT_LT(body.velocity().y, -1.5f);

    body.SetConstraints(RigidbodyConstraints::None);
    // Once the constraints are lifted the body needs a new push, because the velocity on the
    // frozen axes was discarded and not saved for later.
    body.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_GT(body.transform().position().x, 1.0f);
}

TEST_F(BodyTest, FrozenRotationIgnoresTorque) {
    engine::Rigidbody& body = DynamicBox("Box", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetAngularDrag(0.0f);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ);
    // The same torque goes to all three axes, and only y is free. As a VelocityChange it adds 5 to
    // the spin whatever the inertia, and without angular drag that value stays.
    body.AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_EQ(body.angularVelocity().x, 0.0f);
    EXPECT_EQ(body.angularVelocity().z, 0.0f);
    EXPECT_NEAR(body.angularVelocity().y, 5.0f, 1e-3f);
}

TEST_F(BodyTest, CentreOfMassFollowsTheCollidersUntilSet) {
    engine::GameObject& o = Object("Body", {0, 5, 0});
    // The body comes first and has no shape yet; the collider that is added and moved afterwards
    // must still reach its centre of mass.
    auto* body = o.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0, 2});
    // No step has run, so the centre is already up to date when it is read. The object itself
    // stays at its origin while the centre sits 2 units along z.
    EXPECT_THAT(body->centerOfMass(), Near3(Vector3(0, 0, 2), 1e-5f));
    EXPECT_THAT(body->worldCenterOfMass(), Near3(Vector3(0, 5, 2), 1e-5f));

    // An explicit centre takes the place of the one derived from the box at (0, 0, 2). In the
    // world it lies at (0, 5, 0) + (0, -1, 0).
    body->SetCenterOfMass({0, -1, 0});
    EXPECT_EQ(body->centerOfMass(), Vector3(0, -1, 0));
    EXPECT_THAT(body->worldCenterOfMass(), Near3(Vector3(0, 4, 0), 1e-5f));
    // A push through the new centre moves the body without turning it.
    body->AddForceAtPosition({1, 0, 0}, {0, 4, 0}, ForceMode::Impulse);
    Steps(3);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-5f);
    // The transform follows the object's origin, not the centre of mass. With no turn both move by
    // the same 3 * 0.02 * 1 = 0.06.
    EXPECT_THAT(body->transform().position(), Near3(Vector3(3 * 0.02f, 5, 0), 1e-4f));
    EXPECT_THAT(body->transform().rotation(), ::testing::Eq(engine::kQuaternionIdentity));
}

TEST_F(BodyTest, RestingBodiesSleepUnlessTheirThresholdIsZero) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& sleeper = DynamicBox("Sleeper", {-3, 0.5f, 0});
    engine::Rigidbody& awake = DynamicBox("Awake", {3, 0.5f, 0});
    // A threshold of 0 means no motion is small enough to count as rest, so this body stays awake
    // beside a twin that sleeps.
    awake.SetSleepThreshold(0.0f);
    // Five seconds leave ample time to settle and then to stay still long enough to fall asleep.
    Steps(250);
    EXPECT_TRUE(sleeper.IsSleeping());
    EXPECT_FALSE(awake.IsSleeping());
    // The push is queued and the body then woken, so the next step has an awake body to apply it
    // to.
    sleeper.AddForce({0, 1, 0}, ForceMode::VelocityChange);
    sleeper.WakeUp();
    Steps(1);
    EXPECT_FALSE(sleeper.IsSleeping());
}

TEST_F(BodyTest, ARestingBodySleepsAfterTheProjectsSleepDelay) {
    struct Case {
        float sleepDelay;
        int steps;
        bool asleep;
    };
    // A box set down on the ground is still from its first step or two.
    const Case cases[] = {{0.4f, 40, true}, {2.0f, 40, false}, {2.0f, 120, true}};
    for (const Case& c : cases) {
        engine::Project project;
        project.sleepDelay = c.sleepDelay;
        MakeWorld(project);
        StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        engine::Rigidbody& box = DynamicBox("Box", {0, 0.5f, 0});
        Steps(c.steps);
        EXPECT_EQ(box.IsSleeping(), c.asleep) << c.sleepDelay << " s, " << c.steps << " steps";
    }
}

TEST_F(BodyTest, VelocitiesReadBackAsWrittenAndSurviveDeactivation) {
    engine::Rigidbody& body = DynamicBox("Box", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetVelocity({1, 2, 3});
    body.SetAngularVelocity({0, 0.5f, 0});
    // Both velocities are read back before any step, so the setters take effect at once, unlike
    // AddForce.
    EXPECT_EQ(body.velocity(), Vector3(1, 2, 3));
    EXPECT_EQ(body.angularVelocity(), Vector3(0, 0.5f, 0));
    // Deactivation takes the body out of the simulation, but the component keeps its velocity and
    // gives it back on return. No step runs in between, so the value must match exactly.
    body.gameObject().SetActive(false);
    EXPECT_EQ(physics().bodyCount(), 0u);
    body.gameObject().SetActive(true);
    EXPECT_EQ(physics().bodyCount(), 1u);
    EXPECT_EQ(body.velocity(), Vector3(1, 2, 3));
}

TEST_F(BodyTest, SettingTheTransformTeleportsTheBody) {
    engine::Rigidbody& body = DynamicBox("Box", {0, 5, 0});
    body.SetUseGravity(false);
    body.SetVelocity({1, 0, 0});
    Steps(1);
    // The new position wins over where the simulation had the body, and the next step goes on from
    // there: 10 + 1 * 0.02. The jump is not read as motion, so the velocity stays at exactly 1.
    body.transform().SetPosition({10, 5, 0});
    Steps(1);
    EXPECT_NEAR(body.transform().position().x, 10.02f, 1e-4f);
    EXPECT_EQ(body.velocity(), Vector3(1, 0, 0));
}

// A low, long body shot along a floor at a block standing on it covers more than the block's
// depth in one step: it stops at the block and stays on the floor, where without the sweep it
// sank into the block, came out of it downwards and fell through the floor. Shot where nothing
// stands, it slides on at full speed: the floor it slides along does not hold it back.
TEST_F(BodyTest, AFastBodyStopsAtWhatStandsInItsWayAndStaysOnTheFloor) {
    for (const bool blocked : {true, false}) {
        SCOPED_TRACE(blocked ? "a block ahead" : "nothing ahead");
        MakeWorld();
        Object("Floor", {0, 0, 0})
            .AddComponent<engine::MeshCollider>()
            ->SetSharedMesh(FloorMesh(50.0f));
        if (blocked) StaticBox("Block", {0, 0.5f, 1.5f}, Vector3(1.0f));
        engine::Rigidbody& car = DynamicBox("Car", {0, 0.2f, 0}, {0.9f, 0.4f, 1.5f});
        car.SetDrag(0.0f);
        car.SetConstraints(RigidbodyConstraints::FreezeRotation);
        Steps(10);  // at rest on the floor, its nose 0.25 from the block
        const float dt = world().time().fixedDeltaTime;
        ASSERT_GT(60.0f * dt, 1.0f) << "a step longer than the block is deep";
        car.SetVelocity({0, 0, 60.0f});
        Steps(1);
        if (blocked) {
            Steps(30);
            EXPECT_LT(car.transform().position().z, 0.3f) << "through the block";
        } else {
            EXPECT_NEAR(car.transform().position().z, 60.0f * dt, 0.01f);
        }
        EXPECT_NEAR(car.transform().position().y, 0.2f, 0.05f) << "off the floor";
    }
}

}  // namespace
}  // namespace physicstest
