// Trigger and collision reports: who hears them, in which order, what they carry, and how they
// follow colliders through activation, re-parenting and destruction; materials and the layer
// collision matrix.

#include "engine/physics/physics_test_support.hpp"

namespace physicstest {
namespace {

using engine::Vector3;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Gives the report tests a filtered view of the journal. `part` is matched anywhere in a line, so
// a name followed by a colon selects a listener rather than the object it names.
class ReportTest : public PhysicsTest {
protected:
    // Lines of the journal that contain `part`, taken.
    std::vector<std::string> TakeWith(const std::string& part) {
        std::vector<std::string> out;
        // The whole journal is emptied, so lines that don't match are lost as well. A test that
        // needs two listeners from the same steps must take everything once and search that.
        for (const std::string& line : journal().Take()) {
            if (line.find(part) != std::string::npos) out.push_back(line);
        }
        return out;
    }
};

TEST_F(ReportTest, ChildTriggerOfABodyReportsToItsObjectItsBodyAndTheOtherSide) {
    // A moving body whose trigger sits on a child object, gliding through a static box.
    engine::GameObject& car = Object("Car", {-3, 0, 0});
    auto* body = car.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    car.AddComponent<engine::BoxCollider>();
    car.AddComponent<Listener>();
    // The sensor is put where the car is and has its own Listener, so reports to the child and to
    // the body's object can be told apart by name.
    engine::GameObject& sensor = Object("Sensor", {-3, 0, 0}, &car);
    auto* trigger = sensor.AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    sensor.AddComponent<Listener>();
    engine::BoxCollider& gate = StaticBox("Gate", {0, 5, 0}, {1, 1, 1});
    gate.gameObject().AddComponent<Listener>();
    // The gate is moved into the path and made a trigger before the first step, so the simulation
    // must use its final place and kind, not those it was created with.
    gate.transform().SetPosition({0, 0, 0});
    gate.SetIsTrigger(true);

    body->SetVelocity({10, 0, 0});
    // At 10 per second the car goes from x = -3 to 3, past the point where its box has left the
    // gate.
    Steps(30);  // 6 units: in and out again
    const auto lines = journal().Take();
    // The static gate is a trigger too: the car's solid box and its sensor both pass through it.
    EXPECT_THAT(lines, Contains("Gate: TriggerEnter Sensor"));
    EXPECT_THAT(lines, Contains("Sensor: TriggerEnter Gate"));
    EXPECT_THAT(lines, Contains("Car: TriggerEnter Gate"));
    EXPECT_THAT(lines, Contains("Gate: TriggerEnter Car"));
    EXPECT_THAT(lines, Contains("Gate: TriggerExit Sensor"));
    EXPECT_THAT(lines, Contains("Car: TriggerExit Gate"));
    // The trigger belongs to the body on its parent, although its own object has none.
    EXPECT_EQ(trigger->attachedRigidbody(), body);
}

TEST_F(ReportTest, TriggerEnterStayExitComeInOrderOncePerPair) {
    engine::BoxCollider& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.SetIsTrigger(true);
    zone.gameObject().AddComponent<Listener>();
    engine::Rigidbody& ball = DynamicSphere("Ball", {-3, 0, 0}, 0.25f);
    ball.SetUseGravity(false);
    // The ball covers 60 * 0.02 * 5 = 6 units, from -3 to 3, so it both enters and leaves within
    // the loop.
    ball.SetVelocity({5, 0, 0});

    std::vector<std::string> zoneLines;
    for (int i = 0; i < 60; ++i) {
        // The journal is read after every step and appended, which keeps the reports in the order
        // of the steps.
        Steps(1);
        for (const auto& l : TakeWith("Zone:"))
            zoneLines.push_back(l);
    }
    ASSERT_FALSE(zoneLines.empty());
    EXPECT_EQ(zoneLines.front(), "Zone: TriggerEnter Ball");
    EXPECT_EQ(zoneLines.back(), "Zone: TriggerExit Ball");
    // Skips the first and last lines, checked above. Writing i + 1 < size instead of i < size - 1
    // avoids wrapping below zero on an unsigned size.
    for (size_t i = 1; i + 1 < zoneLines.size(); ++i)
        EXPECT_EQ(zoneLines[i], "Zone: TriggerStay Ball");
    // Through 2.5 units of zone at 5 per second: about 25 steps inside.
    EXPECT_GE(zoneLines.size(), 20u);
    EXPECT_LE(zoneLines.size(), 30u);
}

TEST_F(ReportTest, CollisionCarriesContactsNormalsAndImpactVelocity) {
    engine::BoxCollider& ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.gameObject().AddComponent<Listener>();
    engine::Rigidbody& ball = DynamicSphere("Ball", {0, 2, 0}, 0.5f);
    auto* ballEars = ball.gameObject().AddComponent<Listener>();
    auto* groundEars = ground.gameObject().GetComponent<Listener>();

    std::vector<std::string> lines;
    Vector3 impact{0.0f};
    // Steps one at a time until the impact has been heard, with a limit so that a missing report
    // ends in a failed assertion rather than an endless loop.
    for (int i = 0; i < 60 && impact == Vector3{0.0f}; ++i) {
        Steps(1);
        for (const auto& l : journal().Take()) {
            lines.push_back(l);
            // The velocity is read in the same round as the Enter line, because the Stay report of
            // a later step would overwrite it.
            if (l == "Ball: CollisionEnter Ground") impact = ballEars->lastRelativeVelocity;
        }
    }
    ASSERT_THAT(lines, Contains("Ball: CollisionEnter Ground"));
    EXPECT_THAT(lines, Contains("Ground: CollisionEnter Ball"));
    // Fell about 1.5 units: sqrt(2 g h) ~ 5.4 downwards, relative to the still ground.
    EXPECT_NEAR(impact.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.4f);
    ASSERT_FALSE(ballEars->lastContacts.empty());
    // This refers into the listener's own list, which the next collision report replaces, so it is
    // used only before the following steps.
    const engine::ContactPoint& p = ballEars->lastContacts.front();
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    EXPECT_EQ(p.thisCollider.get(), ball.GetComponent<engine::SphereCollider>());
    EXPECT_EQ(p.otherCollider.get(), &ground);
    // Each side gets the contact from its own view: the normal is reversed, and the collider, body
    // and object named are those of the other side.
    EXPECT_NEAR(groundEars->lastContacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundEars->lastRigidbody, &ball);
    EXPECT_EQ(groundEars->lastGameObject, &ball.gameObject());
    // The ground has no Rigidbody, so the ball is told of a collider without a body.
    EXPECT_EQ(ballEars->lastRigidbody, nullptr);

    // The Enter line has already been taken, so these steps can only show that resting contact
    // goes on reporting.
    Steps(5);
    EXPECT_THAT(TakeWith("Ball:"), Contains("Ball: CollisionStay Ground"));
    // An upward speed of 8 lifts the ball clear within the ten steps, ending the contact.
    ball.SetVelocity({0, 8, 0});
    Steps(10);
    EXPECT_THAT(TakeWith("Ball:"), Contains("Ball: CollisionExit Ground"));
}

TEST_F(ReportTest, ReportsNameTheChildColliderOfACompoundBody) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}).gameObject().AddComponent<Listener>();
    // A body with two feet on children; only the left one is low enough to touch.
    engine::GameObject& body = Object("Body", {0, 1, 0});
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<Listener>();
    // The left foot's underside is at 0.25 and the right one's at 1.25, so the left lands first,
    // after about a dozen steps, while the right is still a unit up.
    StaticBox("Left", {-1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, &body);
    StaticBox("Right", {1, 1.5f, 0}, {0.5f, 0.5f, 0.5f}, &body);
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        const auto lines = journal().Take();
        // Both sides are compared within the step in which the foot lands. Later the body may tip
        // over and bring the right foot down too, so the test returns here.
        if (std::find(lines.begin(), lines.end(), "Ground: CollisionEnter Left") != lines.end()) {
            // The body's listener sits on the parent, so it hears of the landing under the body's
            // name although a child's collider touched.
            EXPECT_THAT(lines, Contains("Body: CollisionEnter Ground"));
            EXPECT_THAT(lines, Not(Contains("Ground: CollisionEnter Right")));
            return;
        }
    }
    FAIL() << "the left foot never landed";
}

TEST_F(ReportTest, BouncinessAndFrictionComeFromTheMaterials) {
    auto bouncy = std::make_shared<engine::PhysicMaterial>();
    bouncy->bounciness = 1.0f;
    // Maximum makes the bouncy side decide alone. The ground has no material of its own, and
    // another way of combining could weaken the bounce.
    bouncy->bounceCombine = engine::PhysicMaterialCombine::Maximum;
    engine::BoxCollider& ground = StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    engine::Rigidbody& dead = DynamicSphere("Dead", {-5, 3, 0});
    engine::Rigidbody& live = DynamicSphere("Live", {5, 3, 0});
    live.GetComponent<engine::SphereCollider>()->SetSharedMaterial(bouncy);
    float liveTop = 0.0f, deadTop = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // A fall of 2.5 units takes about 0.71 s, or 36 steps. Starting after step 60 leaves out
        // the starting height, which would otherwise count as the top.
        if (i > 60) {  // after the first landing
            liveTop = std::max(liveTop, live.transform().position().y);
            deadTop = std::max(deadTop, dead.transform().position().y);
        }
    }
    EXPECT_GT(liveTop, 2.0f);
    // A ball at rest has its centre at its radius of 0.5, so staying under 0.6 means it hardly
    // left the ground.
    EXPECT_LT(deadTop, 0.6f);

    // Sliding: no friction keeps the speed, much friction takes it.
    MakeWorld();
    auto ice = std::make_shared<engine::PhysicMaterial>();
    ice->dynamicFriction = 0.0f;
    // Minimum lets the 0 win whatever friction the ground has, so only the ice side needs this
    // setting.
    ice->frictionCombine = engine::PhysicMaterialCombine::Minimum;
    auto glue = std::make_shared<engine::PhysicMaterial>();
    glue->dynamicFriction = 1.0f;
    StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100});
    // The two boxes slide along x with 10 units between them in z, so they can't touch each other.
    engine::Rigidbody& slider = DynamicBox("Slider", {0, 0.5f, -5});
    slider.GetComponent<engine::BoxCollider>()->SetSharedMaterial(ice);
    engine::Rigidbody& sticker = DynamicBox("Sticker", {0, 0.5f, 5});
    sticker.GetComponent<engine::BoxCollider>()->SetSharedMaterial(glue);
    (void)ground;
    // Both boxes settle first, so friction acts from the moment they are given their speed.
    Steps(10);
    slider.SetVelocity({4, 0, 0});
    sticker.SetVelocity({4, 0, 0});
    Steps(25);
    EXPECT_NEAR(slider.velocity().x, 4.0f, 0.05f);
    EXPECT_LT(sticker.velocity().x, 0.5f);
}

TEST_F(ReportTest, LayerMatrixLetsIgnoredLayersPassThrough) {
    engine::Project project;
    project.layers[8] = "Ground";
    project.layers[9] = "Ghost";
    // The pair is switched off in the project before the world is made from it, so no step runs
    // with the two layers colliding.
    project.SetLayersCollide(8, 9, false);
    MakeWorld(project);
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}).gameObject().SetLayer(8);
    engine::Rigidbody& ghost = DynamicBox("Ghost", {-2, 1, 0});
    ghost.gameObject().SetLayer(9);
    engine::Rigidbody& solid = DynamicBox("Solid", {2, 1, 0});
    Steps(50);
    // Ghost and Solid start at the same height above the same ground. In one second Ghost falls
    // far below it, while Solid stops with its centre half a unit above.
    EXPECT_LT(ghost.transform().position().y, -1.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    EXPECT_FALSE(physics().LayersCollide(8, 9));

    // At run time too, for the pairs that meet from then on.
    physics().IgnoreLayerCollision(0, 8);
    Steps(50);
    EXPECT_LT(solid.transform().position().y, -1.0f);
}

TEST_F(ReportTest, DeactivatedAndReparentedCollidersFollowTheirObjects) {
    engine::BoxCollider& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    engine::Rigidbody& box = DynamicBox("Box", {0, 0.5f, 0});
    Steps(20);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    // An inactive collider no longer supports anything, so the box that rested on it starts to
    // fall.
    floor.gameObject().SetActive(false);
    Steps(20);
    EXPECT_LT(box.transform().position().y, 0.0f);
    floor.gameObject().SetActive(true);

    // A loose collider put under a body moves with it from then on.
    MakeWorld();
    engine::GameObject& body = Object("Body", {0, 5, 0});
    auto* rb = body.AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    engine::BoxCollider& part = StaticBox("Part", {3, 5, 0}, {1, 1, 1});
    EXPECT_EQ(part.attachedRigidbody(), nullptr);
    // Passing true keeps the part where it is in the world, 3 units to the side of the body.
    part.transform().SetParent(&body.transform(), true);
    Steps(1);
    // The part belongs to the body once the step has run. It is the body's only collider, so the
    // centre of mass lies at the part's x and not at the body's.
    EXPECT_EQ(part.attachedRigidbody(), rb);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 3.0f, 1e-4f);
    rb->SetVelocity({0, 1, 0});
    Steps(10);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({3, 10, 0}, {0, -1, 0}, hit));
    // The part rose by 10 * 0.02 * 1 = 0.2 with the body, and its top is 0.5 above its centre,
    // which gives 5.7.
    EXPECT_NEAR(hit.point.y, 5.0f + 0.2f + 0.5f, 1e-3f);
    EXPECT_EQ(hit.collider.get(), &part);

    // And taken out again, it stays where it is.
    part.transform().SetParent(nullptr, true);
    // The body keeps rising at 1 per second during these steps, so a part still attached would be
    // found at 5.9 instead of 5.7.
    Steps(10);
    EXPECT_EQ(part.attachedRigidbody(), nullptr);
    ASSERT_TRUE(physics().Raycast({3, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 5.0f + 0.2f + 0.5f, 1e-3f);
}

TEST_F(ReportTest, DestroyedObjectLeavesAtTheEndOfTheFrameAndIsNeverNamedAgain) {
    engine::BoxCollider& zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4});
    zone.SetIsTrigger(true);
    auto* ears = zone.gameObject().AddComponent<Listener>();
    // Both balls start inside the zone, so both Enter reports fall into the very first step.
    engine::Rigidbody& a = DynamicSphere("A", {0, 0, 0}, 0.25f);
    a.SetUseGravity(false);
    engine::Rigidbody& b = DynamicSphere("B", {0.5f, 0, 0}, 0.25f);
    b.SetUseGravity(false);
    // The zone destroys the first body it hears of, from inside the report.
    ears->onTriggerEnter = [this](engine::Collider& other) { world().Destroy(other.gameObject()); };
    Steps(1);
    // Both entered in that step: the destroyed one still takes part until the frame ends.
    EXPECT_THAT(TakeWith("Zone:"), ElementsAre("Zone: TriggerEnter A", "Zone: TriggerEnter B"));
    // Both bodies are gone once Step returns, which leaves the references `a` and `b` dangling;
    // nothing below uses them.
    EXPECT_EQ(physics().bodyCount(), 0u);
    Steps(5);
    // The earlier lines were already taken, so anything found now would be a Stay or an Exit for a
    // destroyed object.
    EXPECT_THAT(journal().Take(), IsEmpty()) << "no Exit names what is gone";
}

TEST_F(ReportTest, CollidersChangingInsideReportsKeepTheWorldConsistent) {
    // A body of three parts resting on a zone and a floor; reports reshape it while it touches.
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    engine::BoxCollider& zone = StaticBox("Zone", {0, 0.5f, 0}, {6, 1, 6});
    // The zone fills the space from y = 0 to 1 above the floor, so the body's parts touch it from
    // the start without being held up by it.
    zone.SetIsTrigger(true);
    auto* ears = zone.gameObject().AddComponent<Listener>();
    engine::GameObject& body = Object("Body", {0, 0.5f, 0});
    auto* rb = body.AddComponent<engine::Rigidbody>();
    body.AddComponent<engine::BoxCollider>();
    engine::BoxCollider& left = StaticBox("Left", {-1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, &body);
    engine::BoxCollider& right = StaticBox("Right", {1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, &body);
    int heard = 0;
    // Limits the reshaping to one time: a part that becomes a trigger may enter the zone again,
    // and the change would then repeat.
    bool reshaped = false;
    // The callback captures locals by reference, so the steps that can call it must run while this
    // test's variables exist.
    ears->onTriggerEnter = [&](engine::Collider& other) {
        ++heard;
        if (&other == &left && !reshaped) {
            reshaped = true;
            // All three changes happen while the step is still reporting on these same colliders,
            // so the reports still to come must cope with shapes that have just been replaced or
            // moved out of the compound.
            left.SetIsTrigger(true);              // from the compound to an object of its own
            right.SetSize({1, 1, 1});             // a new shape for a compound part
            world().Destroy(right.gameObject());  // and gone at the end of the frame
        }
    };
    Steps(3);
    EXPECT_GE(heard, 2);
    // The right part was destroyed at the end of its frame. The left one still counts, because a
    // trigger is a collider too.
    EXPECT_EQ(physics().colliderCount(), 4u) << "Floor, Zone, Body's box, Left";
    EXPECT_TRUE(left.isTrigger());
    for (int i = 0; i < 5; ++i) {
        // Even rounds have the box on and the left part solid. Odd rounds have the box off and the
        // left part as a trigger, so for two steps the body has no solid shape and sinks slightly.
        body.GetComponent<engine::BoxCollider>()->SetEnabled(i % 2 == 0);
        left.SetIsTrigger(i % 2 == 1);
        // The layer runs through 0, 1, 2, 0, 1, out of step with the switches above, so the rounds
        // mix the changes differently.
        body.SetLayer(i % 3);
        Steps(2);
    }
    // Both parts are solid again before the long run, so the body can recover from the odd rounds
    // and come to rest.
    body.GetComponent<engine::BoxCollider>()->SetEnabled(true);
    left.SetIsTrigger(false);
    Steps(30);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f) << "still resting on the floor";
    // Destroying the body's object takes its child with it, so of the four colliders only the
    // floor and the zone are left. `rb` and `left` must not be used afterwards.
    world().Destroy(body);
    Steps(2);
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 2u);
}

TEST_F(ReportTest, WorldWithoutPhysicsLogsOnceAndGoesOn) {
    // The capture is set up before the world and its components, so that an error logged while
    // they are being added is counted too.
    engine::log::Capture log;
    // Built directly and not through MakeWorld, which would add the physics system.
    engine::World bare(registry_, engine::Project{}, engine::WorldOptions{.assetsRoot = root_});
    engine::GameObject* o = bare.CreateGameObject("Box");
    auto* rb = o->AddComponent<engine::Rigidbody>();
    o->AddComponent<engine::BoxCollider>();
    rb->AddForce({1, 0, 0});
    rb->SetVelocity({1, 0, 0});
    // With no simulation behind it the component still keeps the velocity it was given, and the
    // queued force doesn't show in it.
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    // A frame of several fixed steps, after two components and two calls that want physics, may
    // still leave only one error in the log.
    bare.Step(0.1);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "no physics"), 1u);
    // Asking for the physics of such a world gives null, and the repeated count shows that asking
    // is not logged as another error.
    EXPECT_EQ(engine::PhysicsWorld::Of(bare), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error, "no physics"), 1u);
}

}  // namespace
}  // namespace physicstest
