// The car controller: how a strength's heading reaches the track, when the car takes input
// again after a flick, the fall below the track, and the one-time destruction.

#include "game/car/car_controller.hpp"

#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <cmath>

#include <vector>

#include "car_fixture.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/track.hpp"
#include "sdk/haptics/haptics.hpp"
#include "support/near.hpp"

namespace {

using cartest::CarWorld;
using cartest::TestInput;
using engine::Vector3;

// Hub reports seen by the tests, in order.
std::vector<CarController*>& Destroyed() {
    // The list outlives each test, so the fixture clears it. Its pointers can outlast their cars:
    // count or compare them, but don't dereference them.
    static std::vector<CarController*> cars;
    return cars;
}
std::vector<CarController*>& Spawned() {
    static std::vector<CarController*> cars;
    return cars;
}
// A plain function, so the same address that was registered can be handed back to Unregister.
void OnDestroyed(CarController& car) {
    Destroyed().push_back(&car);
}
void OnSpawned(CarController& car) {
    Spawned().push_back(&car);
}

// The GameActions hubs are shared between tests, so the fixture registers its recorders on
// construction and removes them on destruction. The destructor body runs before the CarWorld base
// is torn down, so nothing raised during that teardown is recorded.
class CarControllerTest : public ::testing::Test, public CarWorld {
protected:
    CarControllerTest() {
        Destroyed().clear();
        Spawned().clear();
        GameActions::OnCarDestroyed.Register(&OnDestroyed);
        GameActions::OnCarSpawned.Register(&OnSpawned);
    }
    ~CarControllerTest() override {
        GameActions::OnCarDestroyed.Unregister(&OnDestroyed);
        GameActions::OnCarSpawned.Unregister(&OnSpawned);
    }
    TestInput& InputOf(CarController& car) { return *car.GetComponent<TestInput>(); }
};

engine::Rigidbody& RigOf(CarController& car) {
    return *car.GetComponent<engine::Rigidbody>();
}

// Only the horizontal direction is compared, not the speed: a strength of (-0.6, 0, 0) is expected
// to come out as (-1, 0, 0) once normalized.
TEST_F(CarControllerTest, FlickHeadingIsTakenFromForwardAndAppliedAlongTheTrack) {
    struct Case {
        const char* what;
        Vector3 strength;
        Vector3 horizontalDirection;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 1}, {0, 0, 1}},
        {"30 degrees towards +x", {0.5f, 0, 0.8660254f}, {0.5f, 0, 0.8660254f}},
        {"straight back is flicked backwards", {0, 0, -1}, {0, 0, -1}},
        {"to the left", {-0.6f, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps the velocity and flick state of the previous one out;
        // the fixture's own world goes unused.
        CarWorld w;
        CarController& car = w.RestingCar();
        car.OnInputStart();
        car.OnFlick(c.strength);
        w.Steps(1);
        Vector3 v = RigOf(car).velocity();
        v.y = 0;
        // This has to come before the normalize below, since a zero vector has no direction and
        // would turn into NaN.
        ASSERT_GT(glm::length(v), 0.1f) << c.what;
        EXPECT_THAT(glm::normalize(v), test::Near3(c.horizontalDirection, 1e-3f)) << c.what;
    }
}

// A release without strength goes through the whole flick: the hold put on the body while aiming
// is lifted, input goes off, and the flick is marked and timed. Only the push is absent, so the
// car is still nearly at rest one step later.
TEST_F(CarControllerTest, ZeroReleaseStillCountsAsAFlick) {
    CarController& car = RestingCar();
    car.OnInputStart();
    EXPECT_EQ(RigOf(car).constraints(), engine::RigidbodyConstraints(10));
    car.OnFlick(Vector3{0.0f});
    EXPECT_EQ(RigOf(car).constraints(), engine::RigidbodyConstraints::None);
    EXPECT_FALSE(InputOf(car).InputEnabled());
    EXPECT_TRUE(car.isAfterPush);
    // No step runs between the flick and this check, so the level clock still reads what it did at
    // the flick.
    EXPECT_FLOAT_EQ(car.flickTime, static_cast<float>(world->time().timeSinceLevelLoad));
    Steps(1);
    EXPECT_LT(glm::length(RigOf(car).velocity()), 0.05f);
}

// The respawn grace lasts its seconds of level clock, unless the car is flicked first: driving
// off is taking the car back.
TEST_F(CarControllerTest, TheRespawnGraceEndsWithItsTimeOrTheFirstFlick) {
    struct Case {
        const char* what;
        bool flick;
        int steps;  // of 0.02 s
        bool graced;
    };
    // The step counts fall on either side of the limit: 20 * 0.02 = 0.4 s and 26 * 0.02 = 0.52 s.
    // At 25 steps the result would hang on rounding. The flicked case runs no steps, so the grace
    // must end within the flick call itself.
    const Case cases[] = {
        {"just given", false, 0, true},
        {"0.4 s of 0.5", false, 20, true},
        {"0.52 s of 0.5", false, 26, false},
        {"flicked at once", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        CarController& car = w.RestingCar();
        car.GiveRespawnGrace(0.5f);
        if (c.flick) {
            car.OnInputStart();
            car.OnFlick(Vector3{0, 0, 0.5f});
        }
        w.Steps(c.steps);
        EXPECT_EQ(car.InRespawnGrace(), c.graced);
    }
}

// A flicked car left standing on its end (its ground probe finds nothing) is set back on its
// wheels after uprightAfter seconds; not while it is aimed, not before its first flick, and not
// when uprightAfter is 0.
TEST_F(CarControllerTest, ACarLeftOffItsWheelsIsSetBackOnThemAfterAMoment) {
    struct Case {
        const char* what;
        float uprightAfter;
        bool flicked, aiming;
        bool righted;
    };
    const Case cases[] = {
        {"flicked, off its wheels", 0.5f, true, false, true},
        {"never flicked", 0.5f, false, false, false},
        {"being aimed", 0.5f, true, true, false},
        {"righting off", 0.0f, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarWorld w;
        w.Ground({0, -0.5f, 0}, {40, 1, 80});
        CarController& car = w.Car({0, 1.0f, 0});  // the 2-long box standing on its tail
        // At a pitch of -90 degrees the car's forward points straight up and has no horizontal
        // part, so the 30 degree yaw checked at the end can't be read from forward alone while the
        // car stands like this.
        car.transform().SetEulerAngles({-90.0f, 30.0f, 0.0f});
        car.uprightAfter = c.uprightAfter;
        // Setting the flag directly makes the car count as flicked without a push that could knock
        // it off its end.
        car.isAfterPush = c.flicked;
        // No flick follows, so the car stays aimed for the rest of the case.
        if (c.aiming) car.OnInputStart();
        w.Steps(5);
        ASSERT_FALSE(car.movement->IsGrounded());
        w.Steps(20);  // 0.4 s: not yet
        EXPECT_LT(car.transform().up().y, 0.9f);
        w.Steps(60);
        // By now 85 steps, or 1.7 s, have passed, well beyond the 0.5 s wait. An up.y of 0.95 is a
        // lean of about 18 degrees, so a righted car may still sway a little while one on its end
        // stays far below.
        EXPECT_EQ(car.transform().up().y > 0.95f, c.righted) << car.transform().up().y;
        if (c.righted) {
            EXPECT_TRUE(car.movement->IsGrounded());
            // Still facing where it faced.
            const engine::Vector3 f = car.transform().forward();
            EXPECT_NEAR(std::atan2(f.x, f.z) * engine::kRad2Deg, 30.0f, 1.0f);
        }
    }
}

TEST_F(CarControllerTest, PlayerFeelsItsFlicksAndCrashesAndBotsDoNot) {
    using sdk::haptics::Played;
    using sdk::haptics::Preset;
    sdk::haptics::Haptics& haptics = sdk::haptics::Haptics::Of(*world);
    haptics.Configure(sdk::haptics::SettingsForDevice("android"));
    CarController& player = RestingCar();
    CarController& bot = Car({4, 0.3f, 0}, true);
    Steps(2);
    // Both cars go through the same calls, so a difference in what is played comes from one being
    // a bot.
    for (CarController* car : {&player, &bot}) {
        car->OnInputStart();
        car->OnFlick(Vector3{0.0f});
        car->Destroy();
    }
    // The whole list is compared, order included: the player's flick, then its crash. One extra
    // entry from the bot would fail the test.
    const std::vector<Played> expected = {{Played::Kind::Preset, Preset::MediumImpact, true},
                                          {Played::Kind::Preset, Preset::HeavyImpact, true}};
    EXPECT_EQ(haptics.played(), expected);
}

TEST_F(CarControllerTest, InputComesBackNoSoonerThanATenthAfterTheFlickAndOnlyWhenSlow) {
    CarController& car = RestingCar();
    car.OnInputStart();
    car.OnFlick(Vector3{0.0f});  // no push: the car can be pushed again at once
    int framesWithoutInput = 0;
    // The cap of 60 frames turns input that never returns into a failed expectation instead of an
    // endless loop.
    while (!InputOf(car).InputEnabled() && framesWithoutInput < 60) {
        Steps(1);
        ++framesWithoutInput;
    }
    EXPECT_TRUE(InputOf(car).InputEnabled());
    EXPECT_GT(car.FlickDelay(), 0.1f);
    // The upper bound leaves two steps of slack, because the delay is only noticed on a frame:
    // with steps of 0.02 s, input must be back by 0.14 s.
    EXPECT_LE(car.FlickDelay(), 0.1f + 2 * dt());
    // Moving faster than pushStep takes the input away again.
    RigOf(car).SetVelocity({0, 0, 8});
    Steps(1);
    EXPECT_FALSE(InputOf(car).InputEnabled());
}

// The speed of 8 that takes input away after a flick has no effect before the first one. Until
// then the race's control signal decides, and it acts at once, without a step.
TEST_F(CarControllerTest, BeforeTheFirstFlickInputStaysAsTheRaceLeftIt) {
    CarController& car = RestingCar();
    RigOf(car).SetVelocity({0, 0, 8});
    Steps(1);
    EXPECT_TRUE(InputOf(car).InputEnabled());
    GameActions::SetControllState.Raise(false);
    EXPECT_FALSE(InputOf(car).InputEnabled());
}

// The report comes from the first step and not from creation, so code that listens for it hears
// nothing until the world has run.
TEST_F(CarControllerTest, RaisesSpawnedOnItsFirstFrame) {
    CarController& car = Car({0, 3, 0});
    EXPECT_TRUE(Spawned().empty());
    Steps(1);
    ASSERT_EQ(Spawned().size(), 1u);
    EXPECT_EQ(Spawned()[0], &car);
}

TEST_F(CarControllerTest, FallBelowTheTrackDestroysOnceAndReportsOnce) {
    engine::GameObject* trackObject = world->CreateGameObject("Track");
    trackObject->AddComponent<Track>()->groundOffset = -5.0f;
    // The Ref reads null once the car is gone, which lets the loop poll it; a plain pointer would
    // dangle.
    engine::Ref<CarController> car = &Car({0, 0, 0});
    int frames = 0;
    // A car can be marked destroyed and still exist for the rest of a frame, so a second Destroy
    // call can reach it. The 300 frame cap, 6 s, ends the loop if it never falls far enough.
    while (car.get() && frames < 300) {
        Steps(1);
        ++frames;
        // A trap striking in the same frame changes nothing.
        if (car.get() && car->isDestroyed) car->Destroy();
    }
    EXPECT_EQ(car.get(), nullptr);
    ASSERT_EQ(Destroyed().size(), 1u);
}

// The car drops below -5, the offset used in the test above, and survives, because the fall limit
// comes from a Track and this world has none.
TEST_F(CarControllerTest, WithoutATrackNothingFalls) {
    engine::Ref<CarController> car = &Car({0, 0, 0});
    Steps(120);
    ASSERT_NE(car.get(), nullptr);
    EXPECT_LT(car->transform().position().y, -5.0f);
    EXPECT_TRUE(Destroyed().empty());
}

TEST_F(CarControllerTest, ADestroyedCarLeavesOneInputRegistrationPerLiveCar) {
    Ground({0, -0.5f, 0}, {40, 1, 80});
    engine::Ref<CarController> first = &Car({0, 0.3f, 0});
    engine::Ref<CarController> second = &Car({3, 0.3f, 0});
    Steps(2);
    first->Destroy();
    Steps(1);
    ASSERT_EQ(first.get(), nullptr);
    // Switched off by hand first, so that only the raised signal can turn it back on.
    InputOf(*second).enabled = false;
    // The first car is already gone here, so a registration it had left behind would be called on
    // a dead object.
    GameActions::SetControllState.Raise(true);
    EXPECT_TRUE(InputOf(*second).enabled);
    EXPECT_EQ(Destroyed().size(), 1u);
}

}  // namespace
