// The track's rules in space: the fall limit, checkpoints that take over a car's spawn point,
// and the finish that reports each car once.

#include <gtest/gtest.h>

#include <vector>

#include "game/car/car_fixture.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/spawn.hpp"
#include "game/foundation/track.hpp"
#include "game/race/check_point.hpp"
#include "game/race/finish.hpp"

namespace {

using cartest::CarWorld;
using engine::Vector3;

TEST(TrackTest, FallLimitIsStrictlyBelowTheGroundHeight) {
    CarWorld w;
    engine::GameObject* o = w.world->CreateGameObject("Track");
    o->transform().SetPosition({30, 0, -40});
    Track* track = o->AddComponent<Track>();
    // The limit is the object's height plus this offset, here 0 - 5 = -5. A point exactly at -5 is
    // still above ground, and one at -5.001 is under it.
    track->groundOffset = -5.0f;
    const struct {
        float y;
        bool under;
    } cases[] = {{-5.0f, false}, {-5.001f, true}, {0.0f, false}, {-100.0f, true}};
    for (const auto& c : cases) {
        // Only the height counts, anywhere on the map.
        EXPECT_EQ(track->IsUnderGround({-500, c.y, 900}), c.under) << c.y;
    }
    // The limit follows the object when it moves: 2 - 5 = -3.
    o->transform().SetPosition({0, 2, 0});
    EXPECT_FLOAT_EQ(track->Ground().y, -3.0f);
}

// CarWorld also works on its own, as in the test above, so it is mixed in beside gtest's base
// class.
class TrackZonesTest : public ::testing::Test, public CarWorld {
protected:
    // A checkpoint trigger across the track at z.
    CheckPoint& Gate(const char* name, float z) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->transform().SetPosition({0, 0.5f, z});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize({20, 3, 1});
        box->SetIsTrigger(true);
        auto* gate = o->AddComponent<CheckPoint>();
        // The checkpoint is given its box and its mask by hand. The mask has one bit per layer,
        // and this sets just the bit of the car layer.
        gate->CheckpointBox = box;
        gate->CarMask.value = 1u << cartest::kCar;
        return *gate;
    }
    Spawn& SpawnAt(const Vector3& at, const Vector3& offset) {
        engine::GameObject* o = world->CreateGameObject("Spawn");
        o->transform().SetPosition(at);
        Spawn* s = o->AddComponent<Spawn>();
        // Set apart from the world position, so a test can tell whether a spawn was placed by its
        // offset or merely kept where it stood.
        s->LocalPosition = offset;
        return *s;
    }
    // Slides the car along +z through everything in its way, above the ground.
    void DriveTo(CarController& car, float z) {
        auto* rig = car.GetComponent<engine::Rigidbody>();
        // Without gravity the car keeps its height on the way and does not drop out of the
        // triggers' reach.
        rig->SetUseGravity(false);
        while (car.transform().position().z < z) {
            // Set again before each step, so that nothing which slows the car can keep the loop
            // from ending. The car stops at the first step at or past z, and a car already there
            // does not move.
            rig->SetVelocity({0, 0, 10});
            Steps(1);
        }
    }
};

TEST_F(TrackZonesTest, CarComesBackAtTheLastCheckpointItCrossedKeepingItsOffset) {
    CheckPoint& a = Gate("A", 10);
    CheckPoint& b = Gate("B", 20);
    Spawn& playerSpawn = SpawnAt({0, 0, 0}, {-2, 0, 0});
    Spawn& botSpawn = SpawnAt({2, 0, 0}, {2, 0, 0});
    // Both cars start before the first gate, but only this one is driven.
    CarController& player = Car({0, 1, 0});
    player.SetSpawnPoint(&playerSpawn);
    CarController& bot = Car({4, 1, 0}, true);
    bot.SetSpawnPoint(&botSpawn);

    // 15 lies between the gates at 10 and 20, so only the first has been crossed.
    DriveTo(player, 15);
    EXPECT_EQ(playerSpawn.transform().parent(), &a.transform());
    EXPECT_FLOAT_EQ(playerSpawn.transform().position().z, 10.0f);
    // The spawn started at x = 0, so -2 can only come from its stored offset.
    EXPECT_FLOAT_EQ(playerSpawn.transform().position().x, -2.0f);
    DriveTo(player, 25);
    EXPECT_EQ(playerSpawn.transform().parent(), &b.transform());
    EXPECT_FLOAT_EQ(playerSpawn.transform().position().z, 20.0f);
    // The bot never moved: its spawn point stays at the start.
    EXPECT_EQ(botSpawn.transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(botSpawn.transform().position().z, 0.0f);
}

TEST_F(TrackZonesTest, ObjectsOnOtherLayersOrWithoutAControllerAreIgnored) {
    Gate("A", 5);
    Spawn& spawn = SpawnAt({0, 0, 0}, {0, 0, 0});
    CarController& car = Car({0, 1, 0});
    car.SetSpawnPoint(&spawn);
    // The gate's mask holds the car layer alone. The car still has its controller and spawn point
    // and still drives through the gate at 5, so the layer is the one thing that rules it out.
    car.gameObject().SetLayer(cartest::kGround);
    DriveTo(car, 8);
    EXPECT_EQ(spawn.transform().parent(), nullptr);
}

// OnFinish is a plain function and cannot capture a local, so the reported cars are kept in a
// static. It outlives a test, which is why the test clears it first.
std::vector<CarController*>& Finished() {
    static std::vector<CarController*> cars;
    return cars;
}
void OnFinish(CarController& car) {
    Finished().push_back(&car);
}

TEST_F(TrackZonesTest, FinishReportsEachCarOnceEvenWhenItEntersTwice) {
    Finished().clear();
    GameActions::OnFinishEnter.Register(&OnFinish);
    engine::GameObject* line = world->CreateGameObject("Finish");
    line->transform().SetPosition({0, 0.5f, 10});
    auto* box = line->AddComponent<engine::BoxCollider>();
    box->SetSize({20, 3, 1});
    box->SetIsTrigger(true);
    // Unlike the checkpoint, the finish is given neither a box nor a mask.
    line->AddComponent<Finish>();
    CarController& car = Car({0, 1, 0});
    // A second collider on a child of the car enters too.
    engine::GameObject* bumper = world->CreateGameObject("bumper");
    bumper->transform().SetParent(&car.transform(), false);
    // 1.5 ahead of the car's centre, so the bumper reaches the line before the body does.
    bumper->transform().SetLocalPosition({0, 0, 1.5f});
    bumper->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    DriveTo(car, 14);
    auto* rig = car.GetComponent<engine::Rigidbody>();
    // At z = 6 the bumper is near 7.5, so both colliders are clear of the line at 10 before the
    // car turns back. The second drive makes both of them enter again.
    while (car.transform().position().z > 6) {  // back out and in again
        rig->SetVelocity({0, 0, -10});
        Steps(1);
    }
    DriveTo(car, 14);
    // Comes before the ASSERT, which would return from the test on failure and leave OnFinish
    // registered in the shared action.
    GameActions::OnFinishEnter.Unregister(&OnFinish);
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0], &car);
    EXPECT_TRUE(car.finished);
}

}  // namespace
