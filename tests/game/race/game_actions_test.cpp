/*
 * Checks the static event lists of GameActions: who is called on a raise, in what order, and who
 * is still registered when objects, cars and scenes go. The lists outlive a world, so the fixture
 * demands a registration total of zero before a test and again once its world is gone. TestRace
 * plays the controller: on a car's destruction it builds a replacement and raises a second event
 * from inside the first. Tests that register plain structs must take them off the lists
 * themselves.
 */
#include "game/foundation/game_actions.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/car_fixture.hpp"

namespace {

using cartest::BareCar;
using cartest::InputOf;

// Static rather than a field of TestRace, so reports stay readable after the race that made them
// has gone with its scene. The fixture clears it because it carries over from test to test.
std::vector<std::string>& DestroyedReports() {
    static std::vector<std::string> reports;
    return reports;
}

// The race controller's part: re-creates a destroyed car at once and hands it input.
class TestRace : public engine::Behaviour {
public:
    void OnEnable() override {
        GameActions::OnCarDestroyed.Register(this, &TestRace::OnCarDestroyed);
    }
    void OnDisable() override {
        GameActions::OnCarDestroyed.Unregister(this, &TestRace::OnCarDestroyed);
    }
    void OnCarDestroyed(CarController& car) {
        DestroyedReports().push_back(gameObject().scene() ? gameObject().scene()->name() : "");
        lastDestroyed = &car;
        if (!respawn) return;
        replacement = &BareCar(world());
        // Read before this handler returns: the destroyed car still has its handler here, so with
        // two cars at the start the count is 2 + 1 replacement = 3.
        registrationsSeenInHandler = GameActions::SetControllState.count();
        GameActions::SetControllState.Raise(true);
    }

    bool respawn = true;
    CarController* lastDestroyed = nullptr;
    engine::Ref<CarController> replacement;
    size_t registrationsSeenInHandler = 0;
};

// Adds up the lists named here; handlers left on a list that is not in the sum would pass the
// fixture's checks unnoticed.
size_t Registrations() {
    return GameActions::SetControllState.count() + GameActions::OnSkinEquiped.count() +
           GameActions::OnSkinEquipRequest.count() + GameActions::OnGameStart.count() +
           GameActions::OnTutorialCompleted.count() + GameActions::OnCarSpawned.count() +
           GameActions::OnFinishEnter.count() + GameActions::OnCarDestroyed.count() +
           GameActions::OnLevelRestarted.count() + GameActions::UI::HideMenu.count() +
           GameActions::UI::FailedPanelCompleted.count();
}

// The lists are static and shared by every test: each test must leave them as it found them.
class GameActionsTest : public ::testing::Test {
protected:
    GameActionsTest() {
        EXPECT_EQ(Registrations(), 0u) << "an earlier test left handlers behind";
        DestroyedReports().clear();
        engine::RegisterCoreTypes(registry);
        RegisterCarTypes(registry);
        registry.Register<cartest::TestInput>("TestInput");
        registry.Register<TestRace>("TestRace");
        // Process id and test name keep tests running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("springshot_hub_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = dir});
    }
    ~GameActionsTest() override {
        // Reset by hand, because members are destroyed only after this body: the components have
        // to unregister before the count below is taken, and the world has to be gone before its
        // folder is.
        world.reset();
        EXPECT_EQ(Registrations(), 0u) << "handlers outlived their objects";
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    CarController* SpawnCar() { return &BareCar(*world); }
    void Frame() { world->Step(1.0 / 60.0); }

    engine::Registry registry;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

TEST_F(GameActionsTest, RaisingWithoutHandlersDoesNothingAndReportsNothing) {
    CarController& car = BareCar(*world);
    car.gameObject().SetActive(false);  // listens to nothing; only its address travels
    engine::log::Capture log;
    GameActions::SetControllState.Raise(true);
    GameActions::OnSkinEquiped.Raise(nullptr);
    GameActions::OnSkinEquipRequest.Raise(nullptr);
    GameActions::OnGameStart.Raise();
    GameActions::OnTutorialCompleted.Raise();
    GameActions::OnCarSpawned.Raise(car);
    GameActions::OnFinishEnter.Raise(car);
    GameActions::OnCarDestroyed.Raise(car);
    GameActions::OnLevelRestarted.Raise();
    GameActions::UI::HideMenu.Raise();
    GameActions::UI::FailedPanelCompleted.Raise();
    EXPECT_TRUE(log.entries().empty());
    // The inactive car still exists here, so zero also shows that a car holds no registration
    // while inactive.
    EXPECT_EQ(Registrations(), 0u);
}

// Records which of its handlers ran, in order.
struct Menu {
    void HideMenu() { calls->push_back(name + ".HideMenu"); }
    void Other() { calls->push_back(name + ".Other"); }
    std::string name;
    std::vector<std::string>* calls;
};

TEST_F(GameActionsTest, HandlersRunInOrderOncePerRegistrationAndUnregisterDropsTheNewest) {
    std::vector<std::string> calls;
    Menu first{"first", &calls}, second{"second", &calls};
    auto& hide = GameActions::UI::HideMenu;
    hide.Register(&first, &Menu::HideMenu);
    hide.Register(&second, &Menu::HideMenu);
    hide.Register(&first, &Menu::HideMenu);
    hide.Register(&first, &Menu::Other);

    hide.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.HideMenu", "second.HideMenu",
                                               "first.HideMenu", "first.Other"}));

    calls.clear();
    // From first, second, first, Other this leaves first, second, Other; dropping the oldest match
    // would have put second at the front.
    hide.Unregister(&first, &Menu::HideMenu);  // the later of the two
    hide.Unregister(&second, &Menu::Other);    // never registered: nothing happens
    hide.Raise();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first.HideMenu", "second.HideMenu", "first.Other"}));

    // Both menus are locals and the list is static: left registered, they would be called through
    // dangling pointers by a later raise.
    hide.Unregister(&first, &Menu::HideMenu);
    hide.Unregister(&second, &Menu::HideMenu);
    hide.Unregister(&first, &Menu::Other);
    EXPECT_TRUE(hide.empty());
}

// Registers a latecomer on the event it is handling.
struct Starter {
    void OnGameStart() {
        ++calls;
        if (latecomer) GameActions::OnGameStart.Register(latecomer, &Starter::OnGameStart);
        // Cleared after one use; otherwise every further raise would add the latecomer once more.
        latecomer = nullptr;
    }
    int calls = 0;
    Starter* latecomer = nullptr;
};

TEST_F(GameActionsTest, AHandlerAddedDuringARaiseFirstRunsOnTheNextRaise) {
    Starter early, late;
    early.latecomer = &late;
    GameActions::OnGameStart.Register(&early, &Starter::OnGameStart);

    GameActions::OnGameStart.Raise();
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(late.calls, 0) << "the raise works on the list as it stood when it began";

    GameActions::OnGameStart.Raise();
    EXPECT_EQ(early.calls, 2);
    EXPECT_EQ(late.calls, 1);

    GameActions::OnGameStart.Unregister(&early, &Starter::OnGameStart);
    GameActions::OnGameStart.Unregister(&late, &Starter::OnGameStart);
}

TEST_F(GameActionsTest, ARecreatedCarLeavesOneRegistrationPerLiveCar) {
    TestRace* race = world->CreateGameObject("GameController")->AddComponent<TestRace>();
    CarController* player = SpawnCar();
    CarController* bot = SpawnCar();
    Frame();
    ASSERT_EQ(GameActions::SetControllState.count(), 2u);

    // A Ref turns false once its object is gone, which tells the frame's end from the Destroy
    // call: Destroy raises the event at once, but the car and its handler stay until the frame.
    const engine::Ref<CarController> crashed(bot);
    bot->Destroy();
    EXPECT_EQ(race->lastDestroyed, bot);
    ASSERT_TRUE(race->replacement);
    EXPECT_EQ(race->registrationsSeenInHandler, 3u)
        << "the replacement registers while the destroyed car's handler is still in";
    EXPECT_EQ(InputOf(*race->replacement).enabledWrites, 1)
        << "a registration made inside another event's raise takes effect at once";

    Frame();
    ASSERT_FALSE(crashed);
    EXPECT_EQ(GameActions::SetControllState.count(), 2u) << "one registration per live car";

    // Zeroed so that the single raise below is all they count: a car registered twice would show
    // 2.
    InputOf(*player).enabledWrites = 0;
    InputOf(*race->replacement).enabledWrites = 0;
    GameActions::SetControllState.Raise(false);
    EXPECT_EQ(InputOf(*player).enabledWrites, 1);
    EXPECT_EQ(InputOf(*race->replacement).enabledWrites, 1);
    EXPECT_FALSE(InputOf(*race->replacement).enabled);
}

TEST_F(GameActionsTest, AfterASceneChangeOnlyTheNewLevelsRaceHearsOfDestroyedCars) {
    // Both levels hold the same race, so a count of 1 after the change means the old one left; had
    // it stayed, the count would be 2.
    for (const char* name : {"level_1", "level_2"}) {
        std::ofstream(dir / (std::string(name) + ".json"))
            << R"({"objects": [{"name": "GameController", "components": [{"type": "TestRace"}]}]})";
    }
    ASSERT_TRUE(world->LoadScene((dir / "level_1.json").string()).ok());
    Frame();
    ASSERT_EQ(GameActions::OnCarDestroyed.count(), 1u);
    ASSERT_TRUE(world->LoadScene((dir / "level_2.json").string()).ok());
    Frame();
    ASSERT_EQ(GameActions::OnCarDestroyed.count(), 1u) << "the old level's race unregistered";

    std::vector<TestRace*> races = world->FindObjectsOfType<TestRace>();
    ASSERT_EQ(races.size(), 1u);
    races[0]->respawn = false;
    CarController* car = SpawnCar();
    car->Destroy();
    // Exactly one entry: a second race still listening would have added its own.
    EXPECT_EQ(DestroyedReports(), std::vector<std::string>{"level_2"});
    EXPECT_EQ(races[0]->lastDestroyed, car);
    Frame();
}

}  // namespace
