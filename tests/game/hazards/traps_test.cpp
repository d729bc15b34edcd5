// The trap actions: detectors report only their layers, deadly traps destroy the car a collider
// belongs to (once, however many traps it meets in a step) and each tells its own listeners,
// pushers shove with a real-time cooldown, both spare a car in its respawn grace, walls go back
// to their first poses, and the restart relay.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/hazards/enter_detector.hpp"
#include "game/hazards/level_restart_listener.hpp"
#include "game/hazards/push_rigid_body.hpp"
#include "game/hazards/trap.hpp"
#include "game/hazards/trap_wall.hpp"
#include "hazards_test_support.hpp"

namespace hazardstest {
namespace {

using engine::Vector3;

// Counts the hub's OnCarDestroyed notices while it lives.
class DestroyedCars {
public:
    DestroyedCars() { GameActions::OnCarDestroyed.Register(this, &DestroyedCars::Seen); }
    ~DestroyedCars() { GameActions::OnCarDestroyed.Unregister(this, &DestroyedCars::Seen); }
    void Seen(CarController& car) { cars.push_back(&car); }
    std::vector<CarController*> cars;
};

class TrapsTest : public HazardsWorld {
protected:
    // A trigger volume on layer Trigger whose detector feeds `trap` (or whatever is bound).
    EnterDetector& Detector(const std::string& name, const Vector3& at, const Vector3& size,
                            engine::LayerMask layers) {
        engine::GameObject& v = Volume(name, at, size);
        auto* d = v.AddComponent<EnterDetector>();
        d->targetLayer = layers;
        return *d;
    }
    // A deadly trap: its detector's reports go to its Trap, and its own list is counted.
    Trap& DeadlyTrap(const std::string& name, const Vector3& at, const Vector3& size = {2, 2, 2}) {
        EnterDetector& d = Detector(name, at, size, Mask(kCar));
        auto* trap = d.gameObject().AddComponent<Trap>();
        d.OnTargetEnter.AddListener([trap](engine::GameObject* o) { trap->OnTargetEnter(o); });
        trap->OnCarDestroyed.AddListener(
            [this, name](CarController* car) { trapReports.emplace_back(name, car); });
        return *trap;
    }

    std::vector<std::pair<std::string, CarController*>> trapReports;
};

TEST_F(TrapsTest, DetectorReportsOnlyObjectsOfItsLayers) {
    EnterDetector& d = Detector("Gate", {0, 0, 0}, {4, 4, 4},
                                engine::LayerMask{Mask(kCar).value | Mask(kTrap).value});
    std::vector<std::string> reported;
    d.OnTargetEnter.AddListener([&](engine::GameObject* o) { reported.push_back(o->name()); });
    struct Visitor {
        const char* name;
        int layer;
    };
    const Visitor visitors[] = {
        {"car", kCar}, {"default", 0}, {"ground", kGround}, {"trap", kTrap}, {"trigger", kTrigger}};
    float x = -20.0f;
    for (const Visitor& v : visitors) {
        engine::Rigidbody& b = Body(v.name, {x, 0, 0}, v.layer);
        b.SetIsKinematic(true);
        x += 8.0f;
    }
    Steps(1);
    EXPECT_TRUE(reported.empty());
    for (const Visitor& v : visitors)
        world->Find(v.name)->GetComponent<engine::Rigidbody>()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_THAT(reported, ::testing::UnorderedElementsAre("car", "trap"));
}

TEST_F(TrapsTest, DetectorReportsTheChildThatEntered) {
    EnterDetector& d = Detector("Gate", {0, 0, 0}, {4, 4, 4}, Mask(kCar));
    std::vector<engine::GameObject*> reported;
    d.OnTargetEnter.AddListener([&](engine::GameObject* o) { reported.push_back(o); });
    CarController& car = BareCar("Car", {0, 0, 0});
    Steps(1);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0]->name(), "Shell");
    EXPECT_EQ(reported[0]->parent(), &car.gameObject());
}

TEST_F(TrapsTest, ResetMakesTheDetectorsBodyKinematicAndWeightless) {
    EnterDetector& d = Detector("Gate", {0, 0, 0}, {1, 1, 1}, Mask(kCar));
    auto* body = d.gameObject().AddComponent<engine::Rigidbody>();
    ASSERT_FALSE(body->isKinematic());
    d.Reset();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
}

TEST_F(TrapsTest, ChildColliderInADeadlyTriggerDestroysTheWholeCar) {
    DestroyedCars hub;
    DeadlyTrap("Saw", {0, 0, 0});
    CarController& car = BareCar("Car", {0, 0, 0});
    const engine::Ref<engine::GameObject> carObject(&car.gameObject());
    Steps(1);
    ASSERT_EQ(hub.cars.size(), 1u);
    EXPECT_EQ(hub.cars[0], &car);
    ASSERT_EQ(trapReports.size(), 1u);
    EXPECT_EQ(trapReports[0].second, &car);
    EXPECT_FALSE(carObject);  // removed at the end of that frame, children and all
    EXPECT_EQ(world->Find("Shell"), nullptr);
}

TEST_F(TrapsTest, CarInTwoDeadlyTriggersInOneStepIsDestroyedOnce) {
    DestroyedCars hub;
    DeadlyTrap("Left", {-0.5f, 0, 0});
    DeadlyTrap("Right", {0.5f, 0, 0});
    CarController& car = BareCar("Car", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(hub.cars.size(), 1u);     // the hub hears of it once
    ASSERT_EQ(trapReports.size(), 2u);  // each trap tells its own listeners
    std::vector<std::string> traps{trapReports[0].first, trapReports[1].first};
    EXPECT_THAT(traps, ::testing::UnorderedElementsAre("Left", "Right"));
    EXPECT_EQ(trapReports[0].second, &car);
    EXPECT_EQ(trapReports[1].second, &car);
}

TEST_F(TrapsTest, ThingsThatAreNotCarsSurviveATrap) {
    DestroyedCars hub;
    Trap& trap = DeadlyTrap("Saw", {0, 0, 0});
    engine::Rigidbody& crate = Body("Crate", {0, 0, 0}, kCar);  // a car's layer, but no car
    Steps(2);
    trap.OnTargetEnter(nullptr);
    EXPECT_TRUE(hub.cars.empty());
    EXPECT_TRUE(trapReports.empty());
    EXPECT_NE(world->Find("Crate"), nullptr);
    EXPECT_FALSE(crate.gameObject().destroyQueued());
}

// A car brought back inside a trap's reach is spared while its grace lasts; a trigger it is
// still inside when the grace ends does not report it again, and the next entry wrecks it.
TEST_F(TrapsTest, ACarInItsRespawnGraceIsSparedUntilItEnds) {
    DestroyedCars hub;
    EnterDetector& saw = Detector("Saw", {0, 0, 0}, {2, 2, 2}, Mask(kCar));
    auto* trap = saw.gameObject().AddComponent<Trap>();
    saw.OnTargetEnter.AddListener([trap](engine::GameObject* o) { trap->OnTargetEnter(o); });
    CarController& car = BareCar("Car", {0, 0, 0});
    car.GiveRespawnGrace(0.5f);
    const engine::Ref<engine::GameObject> carObject(&car.gameObject());
    Frames(45);  // 0.75 s: the grace ran out with the car inside all along
    EXPECT_FALSE(car.InRespawnGrace());
    EXPECT_TRUE(hub.cars.empty());
    ASSERT_TRUE(carObject);
    // Out of the trigger and back in: now it counts.
    car.transform().SetPosition({0, 0, 10});
    Steps(2);
    car.transform().SetPosition({0, 0, 0});
    Steps(1);
    ASSERT_EQ(hub.cars.size(), 1u);
    EXPECT_EQ(hub.cars[0], &car);
}

TEST_F(TrapsTest, NoGraceOrANonPositiveOneSparesNothing) {
    for (float grace : {0.0f, -1.0f}) {
        SCOPED_TRACE(grace);
        DestroyedCars hub;
        CarController& car = BareCar("Car", {0, 0, 0});
        car.GiveRespawnGrace(grace);
        EXPECT_FALSE(car.InRespawnGrace());
        Trap& trap = *Object("Trap").AddComponent<Trap>();
        trap.OnTargetEnter(&car.gameObject());
        EXPECT_EQ(hub.cars.size(), 1u);
        Frames(1);
    }
}

// While it is spared the car blinks; when the grace ends every part shows again.
TEST_F(TrapsTest, ACarBlinksThroughItsGraceAndShowsAfterIt) {
    CarController& car = BareCar("Car", {0, 0, 0});
    auto* body = car.gameObject().AddComponent<engine::MeshRenderer>();
    auto* hidden = Child(car.gameObject(), "Hidden").AddComponent<engine::MeshRenderer>();
    hidden->SetEnabled(false);  // not showing before: stays as it was
    car.GiveRespawnGrace(0.5f);
    int shownFrames = 0, hiddenFrames = 0;
    for (int i = 0; i < 27; ++i) {
        Frames(1);
        (body->enabled() ? shownFrames : hiddenFrames) += 1;
        EXPECT_FALSE(hidden->enabled());
    }
    EXPECT_GT(shownFrames, 5);
    EXPECT_GT(hiddenFrames, 5);
    Frames(6);
    EXPECT_FALSE(car.InRespawnGrace());
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(hidden->enabled());
}

// ---------------------------------------------------------------- pusher

class PushTest : public HazardsWorld {
protected:
    PushTest() {
        // The pusher turned a quarter about y and scaled by 2, off to the side of the targets.
        pusher = Object("Pusher", {0.5f, 0, 0}, kTrap).AddComponent<PushRigidBody>();
        pusher->transform().SetEulerAngles({0, 90, 0});
        pusher->transform().SetLocalScale(Vector3(2.0f));
        pusher->force = 1000.0f;
        Frames(60);  // a second of real time, well past the first cooldown
    }
    // The velocity a push gives a body of mass 2 over one step: (0, 1, 0.4) scaled to (0, 2, 0.8)
    // and turned to (0.8, 2, 0), times force and step, as a force over the next step.
    Vector3 PushedVelocity() const {
        return Vector3(0.8f, 2.0f, 0.0f) * 1000.0f * 0.02f * 0.02f / 2.0f;
    }
    engine::Rigidbody& Target(const std::string& name, const Vector3& at) {
        engine::Rigidbody& b = Body(name, at);
        b.SetMass(2.0f);
        return b;
    }
    void ExpectNear(const Vector3& a, const Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    PushRigidBody* pusher = nullptr;
};

TEST_F(PushTest, PushIsAForceAlongTheTurnedAndScaledDirectionAtThePusher) {
    engine::Rigidbody& target = Target("Target", {0, 0, 0});
    Steps(1);
    pusher->Push(&target.gameObject());
    Steps(1);
    ExpectNear(target.velocity(), PushedVelocity());
    // Pushed at a point beside its centre, it also spins.
    EXPECT_GT(glm::length(target.angularVelocity()), 1e-3f);
}

TEST_F(PushTest, PushFindsTheBodyAboveAChild) {
    engine::Rigidbody& target = Target("Target", {0, 0, 0});
    engine::GameObject& part = Child(target.gameObject(), "Part", {0, 0, 0});
    Steps(1);
    pusher->Push(&part);
    Steps(1);
    ExpectNear(target.velocity(), PushedVelocity());
}

TEST_F(PushTest, CooldownCountsRealTimeAndStartsEvenWithoutABody) {
    struct Case {
        const char* name;
        bool firstHasBody;
        int framesBetween;  // at 60 Hz
        float timeScale;
        bool secondActs;
    };
    const Case cases[] = {
        {"0.2 s apart", true, 12, 1.0f, false},
        {"0.2 s apart, first without body", false, 12, 1.0f, false},
        {"0.4 s apart", true, 24, 1.0f, true},
        {"0.4 s apart, first without body", false, 24, 1.0f, true},
        // Slowed game time does not stretch the pause: 0.4 s of real time is 0.1 s of game time.
        {"0.4 s real, game slowed", true, 24, 0.25f, true},
        // Nor does it shorten it: 0.2 s of real time with game time running fast.
        {"0.2 s real, game fast", true, 12, 3.0f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float x = 10.0f * static_cast<float>(++n);
        engine::Rigidbody& first = Target("First", {x, 0, 0});
        engine::GameObject& bare = Object("Bare", {x, 5, 0});
        engine::Rigidbody& second = Target("Second", {x, 0, 5});
        Frames(1);
        pusher->Push(c.firstHasBody ? &first.gameObject() : &bare);
        world->time().timeScale = c.timeScale;
        Frames(c.framesBetween);
        world->time().timeScale = 1.0f;
        pusher->Push(&second.gameObject());
        Steps(1);
        EXPECT_EQ(glm::length(second.velocity()) > 0.0f, c.secondActs);
        if (c.firstHasBody) {
            EXPECT_GT(glm::length(first.velocity()), 0.0f);
        }
        Frames(60);  // clear of the cooldown for the next case
    }
}

// A car in its respawn grace is not shoved, and it starts no pause: another car entering just
// after is.
TEST_F(PushTest, ACarInItsRespawnGraceIsNotShovedAndStartsNoPause) {
    CarController& spared = BareCar("Spared", {0, 0, 0});
    spared.GiveRespawnGrace(1.0f);
    CarController& other = BareCar("Other", {0, 0, 5});
    Steps(1);
    pusher->Push(&spared.gameObject());
    pusher->Push(&other.gameObject());
    Steps(1);
    auto* sparedBody = spared.GetComponent<engine::Rigidbody>();
    auto* otherBody = other.GetComponent<engine::Rigidbody>();
    EXPECT_EQ(sparedBody->velocity(), Vector3(0.0f));
    EXPECT_GT(glm::length(otherBody->velocity()), 0.0f);
    // After the grace it is shoved like any other body.
    Frames(60);
    pusher->Push(&spared.gameObject());
    Steps(1);
    EXPECT_GT(glm::length(sparedBody->velocity()), 0.0f);
}

TEST_F(PushTest, NoPushInTheFirstMomentsOfTheApp) {
    // The last push is taken as at time 0, so the first cooldown runs from the start.
    auto fresh = std::make_unique<engine::World>(registry, world->project());
    world = std::move(fresh);
    physics = world->AddSystem(std::make_unique<engine::PhysicsWorld>(*world));
    pusher = Object("Pusher", {0, 0, 0}).AddComponent<PushRigidBody>();
    engine::Rigidbody& target = Target("Target", {0, 0, 0});
    Frames(6);
    pusher->Push(&target.gameObject());
    Steps(1);
    EXPECT_EQ(target.velocity(), Vector3(0.0f));
    Frames(18);
    pusher->Push(&target.gameObject());
    Steps(1);
    EXPECT_GT(glm::length(target.velocity()), 0.0f);
}

// ---------------------------------------------------------------- wall and restart

TEST_F(TrapsTest, ResetWallPutsEveryBrickBackAtRest) {
    Ground({0, -0.5f, 0}, {30, 1, 30});
    engine::GameObject& wall = Object("Wall", {0, 0, 0}, kTrap);
    wall.SetActive(false);
    auto* reset = wall.AddComponent<Trap_Wall>();
    std::vector<engine::Rigidbody*> bricks;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            engine::GameObject& b =
                Child(wall, "Brick", {static_cast<float>(col) - 1.0f, 0.5f + row, 0}, kTrap);
            b.transform().SetEulerAngles({0, 5.0f * col, 0});
            b.AddComponent<engine::BoxCollider>()->SetSize({0.98f, 0.98f, 0.98f});
            bricks.push_back(b.AddComponent<engine::Rigidbody>());
        }
    }
    wall.SetActive(true);
    Steps(1);
    std::vector<Vector3> positions;
    std::vector<engine::Quaternion> rotations;
    for (engine::Rigidbody* b : bricks) {
        positions.push_back(b->position());
        rotations.push_back(b->rotation());
    }
    ASSERT_EQ(reset->childsInitialPosition.size(), 9u);

    // Knock them over.
    engine::Rigidbody& ball = Body("Ball", {0, 1.5f, -4}, 0, true);
    ball.SetMass(20.0f);
    ball.SetVelocity({0, 0, 25});
    Steps(100);
    float moved = 0.0f;
    for (size_t i = 0; i < bricks.size(); ++i)
        moved = std::max(moved, glm::distance(bricks[i]->position(), positions[i]));
    ASSERT_GT(moved, 1.0f);

    world->Destroy(ball.gameObject());
    reset->ResetWall();
    for (size_t i = 0; i < bricks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bricks[i]->position(), positions[i]);
        EXPECT_NEAR(std::abs(glm::dot(bricks[i]->rotation(), rotations[i])), 1.0f, 1e-6f);
        EXPECT_EQ(bricks[i]->velocity(), Vector3(0.0f));
        EXPECT_EQ(bricks[i]->angularVelocity(), Vector3(0.0f));
    }
    // And they stand there as a wall again.
    Steps(50);
    for (size_t i = 0; i < bricks.size(); ++i)
        EXPECT_LT(glm::distance(bricks[i]->position(), positions[i]), 0.05f) << i;
}

TEST_F(TrapsTest, ResetWallUsesTheFirstPosesEvenAfterLaterStarts) {
    engine::GameObject& wall = Object("Wall", {0, 0, 0}, kTrap);
    engine::GameObject& brick = Child(wall, "Brick", {0, 5, 0}, kTrap);
    brick.AddComponent<engine::BoxCollider>();
    engine::Rigidbody* body = brick.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* reset = wall.AddComponent<Trap_Wall>();
    Steps(1);
    body->SetPosition({3, 3, 3});
    Steps(1);
    reset->ResetWall();
    EXPECT_EQ(body->position(), Vector3(0, 5, 0));
}

TEST_F(TrapsTest, RestartListenerRelaysWhileEnabled) {
    engine::GameObject& o = Object("Restart");
    auto* listener = o.AddComponent<LevelRestartListener>();
    int relayed = 0;
    listener->LevelRestarted.AddListener([&] { ++relayed; });
    GameActions::OnLevelRestarted.Raise();
    EXPECT_EQ(relayed, 1);
    listener->SetEnabled(false);
    GameActions::OnLevelRestarted.Raise();
    EXPECT_EQ(relayed, 1);
    listener->SetEnabled(true);
    world->Destroy(o);
    Steps(1);
    GameActions::OnLevelRestarted.Raise();
    EXPECT_EQ(relayed, 1);
    EXPECT_TRUE(GameActions::OnLevelRestarted.empty());
}

}  // namespace
}  // namespace hazardstest
