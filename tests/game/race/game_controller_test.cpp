// The race controller over a small level built in a scratch assets folder: cars made from
// templates at the spawn points, held still until the tutorial's countdown has run out, the
// finish count and the place (each racer once), the win's progress and save, destroyed cars
// re-created (the player's with a failed panel and, a moment later, an interstitial) with the
// respawn grace, finished racers and everything after the win left alone, the level list's number
// and pass, and the level-start counter.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/path/register_path_types.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/ads/register_ads_types.hpp"
#include "game/ads/scripted_ads_back_end.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/register_car_types.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/race/game_controller.hpp"
#include "game/race/register_race_types.hpp"
#include "game/ui/register_ui_types.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "sdk/metrics/metrics.hpp"

namespace {

// A car input that only records what the race does to it.
class RaceInput : public engine::Behaviour, public ICarInput {
public:
    // Set per template through Reflect: false in player.json, true in bot.json. Cars() tells the
    // player's car from the bots' by this value alone.
    bool bot = true;
    bool BotInput() const override { return bot; }
    void SetBotInput(bool value) override { bot = value; }
    bool InputEnabled() const override { return enabled; }
    void SetInputEnabled(bool value) override { enabled = value; }
    void ResetInput() override { ++resets; }
    void SetPath(engine::TrackPath* path) override { assigned = path; }

    template <class V>
    void Reflect(V& v) {
        v.Field("bot", bot);
    }

    // Starting at true gives the held-still checks their meaning: a false read later must have
    // come from a SetInputEnabled call.
    bool enabled = true;  // as the game's own inputs start
    int resets = 0;
    engine::TrackPath* assigned = nullptr;
};

// Spawn points: the player's between two bots, each bot on its own path.
const char* kLevel = R"({"objects": [
  {"prefab": "prefabs/game_controller.json"},
  {"name": "Paths", "children": [
    {"@id": "pathA", "name": "Path A", "components": [{"type": "TrackPath"}]},
    {"@id": "pathB", "name": "Path B", "components": [{"type": "TrackPath"}]}]},
  {"name": "Spawns", "children": [
    {"name": "Bot 1", "transform": {"position": [-2, 0, 0]},
     "components": [{"type": "Spawn", "AISpawn": true, "AssignedPath": "@pathA"}]},
    {"name": "Player", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "Spawn", "AISpawn": false}]},
    {"name": "Bot 2", "transform": {"position": [2, 0, 0]},
     "components": [{"type": "Spawn", "AISpawn": true, "AssignedPath": "@pathB"}]}]}]})";

// The "assets/" prefix stands for the scratch folder, where the constructor writes these files
// without it. Two tests insert a settings field in front of the first "gameLevels", so that key
// has to stay a plain field of the controller.
const char* kController = R"({"name": "Game", "children": [
  {"name": "Game Controller", "components": [{"type": "GameController",
    "gameLevels": "assets/levels.json", "skinsUnlocker": "assets/unlocker.json",
    "carTemplate_PLAYER": "assets/prefabs/player.json", "carTemplate_BOT": "assets/prefabs/bot.json",
    "tutorialTemplate": "assets/prefabs/tutorial.json",
    "levelCompletedTemplate": "assets/prefabs/completed.json",
    "levelFailedTemplate": "assets/prefabs/failed.json",
    "countdownTemplate": "assets/prefabs/countdown.json"}]}]})";

// "3", "2", "1", "GO": 0.3 + 4 x 0.3 + 3 x 0.2 + 0.3 = 2.4 s.
const char* kCountdown = R"({"name": "Countdown", "components": [
  {"type": "UI_CountdownAnimation", "countdownElements": ["@c3", "@c2", "@c1", "@go"]}],
  "children": [{"@id": "c3", "name": "3", "components": [{"type": "RectTransform"}]},
               {"@id": "c2", "name": "2", "components": [{"type": "RectTransform"}]},
               {"@id": "c1", "name": "1", "components": [{"type": "RectTransform"}]},
               {"@id": "go", "name": "GO", "components": [{"type": "RectTransform"}]}]})";
// 2.4 x 60 = 144. If the element count or the animation's timings change, this has to follow,
// since the tests step whole frames around it.
constexpr int kCountdownFrames = 144;  // 2.4 s at 60 frames a second

// The completed screen with four place pictures and the skin bar.
const char* kCompleted = R"({"name": "Completed", "components": [
  {"type": "UI_LevelCompleted", "fillAnimation": "@fill", "PlaceTaken": "@place",
   "Places": ["assets/p1.json", "assets/p2.json", "assets/p3.json", "assets/p4.json"]},
  {"@id": "fill", "type": "UI_CarFillAnimation", "fillImage": "@bar", "animationDelay": 0.2,
   "animationTime": 0.3}],
  "children": [
   {"@id": "place", "name": "Place", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"@id": "bar", "name": "Bar", "components": [{"type": "RectTransform"},
     {"type": "Image", "imageType": "Filled", "fillAmount": 0.9}]}]})";

// Writes a complete small game into a scratch folder and runs it in a real world. A test goes
// through Play, which loads a level and makes its cars, then raises GameActions or destroys cars
// by hand, with no driving or collisions involved, and steps frames where the result comes later.
// Calling StartApp again keeps the folder and its saved record but replaces the world, so pointers
// and references into the old one must not be used afterwards.
class GameControllerTest : public ::testing::Test {
protected:
    GameControllerTest() {
        // All types are registered before StartApp, because templates and levels name them by
        // string when they load. The registry then serves every world the test starts.
        engine::RegisterCoreTypes(registry_);
        engine::RegisterPathTypes(registry_);
        engine::ui::RegisterUiTypes(registry_);
        engine::tween::RegisterTweenTypes(registry_);
        RegisterFoundationTypes(registry_);
        RegisterRaceTypes(registry_);
        RegisterProgressTypes(registry_);
        RegisterCarTypes(registry_);
        RegisterUiTypes(registry_);
        RegisterAnalyticsTypes(registry_);
        RegisterAdsTypes(registry_);
        registry_.Register<RaceInput>("RaceInput");
        registry_.Register<ScriptedAdsBackEnd>("ScriptedAdsBackEnd");
        root_ = std::filesystem::temp_directory_path() /
                ("springshot_controller_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run could hold a saved record, and the tests count on
        // levelId and levelCount starting at 0.
        std::filesystem::remove_all(root_);
        Write("prefabs/game_controller.json", kController);
        Write("prefabs/player.json", R"({"name": "player", "components": [
            {"type": "RaceInput", "bot": false}, {"type": "CarController",
             "skins": "assets/skins.json"}]})");
        Write("prefabs/bot.json", R"({"name": "bot", "components": [
            {"type": "RaceInput", "bot": true}, {"type": "CarController",
             "skins": "assets/skins.json"}]})");
        Write("prefabs/tutorial.json", R"({"name": "Tutorial"})");
        Write("prefabs/failed.json", R"({"name": "Failed"})");
        Write("prefabs/countdown.json", kCountdown);
        Write("prefabs/completed.json", kCompleted);
        for (int i = 1; i <= 4; ++i)
            Write("p" + std::to_string(i) + ".json", R"({"type": "Sprite", "texture": "p.png"})");
        Write("skins.json", R"({"type": "SkinsLibrary", "skins": ["assets/a.json", "assets/b.json",
                                 "assets/c.json"]})");
        Write("a.json", R"({"type": "SkinData", "id": "A", "isDefault": true})");
        Write("b.json", R"({"type": "SkinData", "id": "B"})");
        Write("c.json", R"({"type": "SkinData", "id": "C"})");
        // Five points to an unlock and one point for a win give the 1 / 5 = 0.2 that the skin bar
        // test expects.
        Write(
            "unlocker.json",
            R"({"type": "SkinsUnlocker", "skinsLibrary": "assets/skins.json", "unlockPoints": 5})");
        // Four levels, so a saved levelId of 5 lies in the second pass: 5 / 4 = 1 pass done,
        // remainder 1, hence level 2 of pass 2.
        Write("levels.json", R"({"type": "LevelsList", "Levels": [
            {"LevelScene": "scenes/level1.json"}, {"LevelScene": "scenes/level2.json"},
            {"LevelScene": "scenes/level3.json"}, {"LevelScene": "scenes/level4.json"}]})");
        // The four levels have the same content; only the path tells them apart, which is what the
        // next-level and restart tests compare.
        for (int i = 1; i <= 4; ++i)
            Write("scenes/level" + std::to_string(i) + ".json", kLevel);
        StartApp();
    }
    ~GameControllerTest() override {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Overwrites an existing file, which lets a test change a template before calling StartApp.
    // The stream is a temporary, so the file is closed and complete when the statement ends.
    void Write(const std::string& path, const std::string& text) const {
        const std::filesystem::path file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A new world over the same storage, as when the app starts again.
    void StartApp() {
        // The old world goes first: the assignment alone would build the new one while the old was
        // still alive, and both AdsController and UserPreferences are reached through a static
        // instance().
        world_.reset();
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = root_});
        world_->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        // Same folder and same keys for every world of a test, so that a record saved by one is
        // read by the next.
        ProgressSettings& settings = ProgressSettings::Of(*world_);
        settings.persistentDataPath = root_ / "data";
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
        std::filesystem::create_directories(settings.persistentDataPath);
        // As the boot does: the default skin owned and equipped.
        world_->assets().Load<SkinsLibrary>("skins.json")->UnlockDefault();
        // Both advert values are static and carry over between tests, so they are set for each
        // world.
        Globals::AdsAllowed = true;
        AdsController::AD_DELAY = 0.0f;  // every request reaches the back end
        AdsController* ads = AdsController::instance();
        ASSERT_NE(ads, nullptr);
        // Owned by its game object and so by the world; this pointer is renewed here with each new
        // one.
        backEnd_ = ads->gameObject().AddComponent<ScriptedAdsBackEnd>();
        ads->adsController = backEnd_;
    }
    // The metrics events of this world with that name, in order.
    std::vector<const sdk::RecordedEvent*> Reported(const std::string& name) {
        // The pointers lead into the metrics record of the current world and end with it.
        std::vector<const sdk::RecordedEvent*> out;
        for (const auto& e : sdk::metrics::Metrics::Of(*world_).reported())
            if (e.name == name) out.push_back(&e);
        return out;
    }
    static sdk::ParamValue Param(const sdk::RecordedEvent& e, const std::string& key) {
        for (const auto& [k, v] : e.params.entries())
            if (k == key) return v;
        // Marks the test failed without ending it, so a value must still be returned.
        ADD_FAILURE() << "no parameter " << key << " in " << e.name;
        return std::string();
    }
    // Goes through instance() on each call, so after StartApp it gives the record of the new
    // world.
    PlayerData& Record() { return UserPreferences::instance()->playerData; }
    // Loads a level and runs its first frame.
    GameController& Play(const std::string& scene = "scenes/level1.json") {
        // The controller returned lives with its scene: after a restart or another Play it has to
        // be looked up again.
        EXPECT_FALSE(world_->LoadScene(scene));
        Frames(1);
        GameController* controller = world_->FindObjectOfType<GameController>();
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(1.0 / 60.0);
    }
    // The first touch takes the tutorial away; the countdown runs out.
    void StartRace() {
        GameActions::OnTutorialCompleted.Raise();
        // One frame more than the 144, so the countdown's end lies behind whether it falls on the
        // last frame or just after it.
        Frames(kCountdownFrames + 1);
    }
    // Whether every car present takes input.
    bool AllCarsTakeInput(bool expected) {
        // Each car is compared with the expected value, so one car that differs gives false either
        // way; asking for false is not the negation of asking for true. With no cars the answer is
        // true.
        bool all = true;
        for (bool bots : {false, true})
            for (CarController* car : Cars(bots))
                all = all && car->input->InputEnabled() == expected;
        return all;
    }
    std::vector<CarController*> Cars(bool bots) const {
        // A destroyed car is still found until the frame ends, so isDestroyed leaves it out and a
        // replacement made in the same frame is counted alone. Cars without an input are skipped
        // as well. Nothing here fixes the order, so tests that follow one racer match it by
        // SpawnPoint.
        std::vector<CarController*> out;
        for (CarController* car : world_->FindObjectsOfType<CarController>())
            if (car->input.get() && car->input->BotInput() == bots && !car->isDestroyed)
                out.push_back(car);
        return out;
    }
    CarController& Player() {
        std::vector<CarController*> cars = Cars(false);
        EXPECT_EQ(cars.size(), 1u);
        // at() throws when there is no player's car, which ends the test instead of reading past
        // an empty vector.
        return *cars.at(0);
    }
    int Count(const std::string& name) const {
        // Looks at root objects only, by exact name: panels and the countdown are made at the
        // root, and a child of the same name would not count.
        int n = 0;
        for (engine::GameObject* o : world_->activeScene().GetRootGameObjects())
            n += o->name() == name ? 1 : 0;
        return n;
    }
    UI_LevelCompleted* Completed() const { return world_->FindObjectOfType<UI_LevelCompleted>(); }

    engine::Registry registry_;
    std::filesystem::path root_;
    std::unique_ptr<engine::World> world_;
    ScriptedAdsBackEnd* backEnd_ = nullptr;
};

TEST_F(GameControllerTest, TheFirstFrameMakesEveryCarAtItsSpawnPoint) {
    GameController& controller = Play();
    ASSERT_EQ(controller.AISpawns.size(), 2u);
    ASSERT_NE(controller.PlayerSpawn.get(), nullptr);
    EXPECT_EQ(controller.PlayerSpawn->gameObject().name(), "Player");

    CarController& player = Player();
    EXPECT_EQ(player.SpawnPoint.get(), controller.PlayerSpawn.get());
    ASSERT_NE(player.skin, nullptr);
    EXPECT_EQ(player.skin->ID(), "A") << "the player's car wears the equipped skin";
    const std::vector<CarController*> bots = Cars(true);
    ASSERT_EQ(bots.size(), 2u);
    for (size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* input = static_cast<RaceInput*>(bots[i]->input.get());
        ASSERT_NE(bots[i]->SpawnPoint.get(), nullptr);
        EXPECT_EQ(input->assigned, bots[i]->SpawnPoint->AssignedPath.get());
        // Two null pointers would pass the comparison above, so the path is also checked to be
        // there.
        EXPECT_NE(input->assigned, nullptr);
        EXPECT_NE(bots[i]->skin, nullptr) << "a new bot draws a skin";
        EXPECT_NEAR(glm::distance(bots[i]->transform().position(),
                                  bots[i]->SpawnPoint->transform().position()),
                    0.0f, 1e-5f);
    }
    EXPECT_EQ(Count("Tutorial"), 1);
    EXPECT_FALSE(controller.gameCompleted);
}

// Nobody leaves before the player can: every car, bots included, holds still until the first
// touch has taken the tutorial away and the countdown after it has run out; a car brought back
// meanwhile holds still too.
TEST_F(GameControllerTest, EveryCarWaitsForTheCountdownThatTheFirstTouchStarts) {
    GameController& controller = Play();
    EXPECT_TRUE(AllCarsTakeInput(false)) << "at the start";
    Frames(600);
    EXPECT_TRUE(AllCarsTakeInput(false)) << "ten seconds on, the tutorial still up";
    EXPECT_EQ(Count("Countdown"), 0);

    GameActions::OnTutorialCompleted.Raise();
    Frames(1);
    EXPECT_EQ(Count("Countdown"), 1);
    // Wrecked during the countdown: the replacement's input starts enabled, so the race has to
    // hold the new car still too.
    Cars(true)[0]->Destroy();
    // 1 + 134 = 135 frames since the touch, under 144; the 12 below make it 147, just past the
    // end. The margins of a few frames keep rounding of 1/60 s from deciding the test.
    Frames(kCountdownFrames - 10);
    EXPECT_TRUE(AllCarsTakeInput(false)) << "the countdown still runs";
    EXPECT_FALSE(controller.raceStarted);
    Frames(12);
    EXPECT_TRUE(controller.raceStarted);
    EXPECT_EQ(Cars(true).size(), 2u);
    EXPECT_TRUE(AllCarsTakeInput(true)) << "GO: the player's car and both bots";
    Frames(1);
    EXPECT_EQ(Count("Countdown"), 0) << "the countdown goes once it has run";
}

// The place is the number of cars over the line when the player crosses, bots included.
struct PlaceCase {
    const char* what;
    std::vector<int> order;  // 0 the player, 1 and 2 the bots, in the order they cross
    int place;
    // Stops with the win: for {0, 1} two cars cross, but only the player's is counted, giving 1.
    int carsCompleted;
};

class GameControllerPlaceTest : public GameControllerTest,
                                public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(GameControllerPlaceTest, PlayerCrossingWinsWithThePlaceOfItsCrossing) {
    const PlaceCase& c = GetParam();
    GameController& controller = Play();
    // All three are taken before the first crossing and none is destroyed, so the pointers hold.
    // For {1, 2, 0} the count goes 1, 2, then 3 with the player, so the place is 3 and the sprite
    // Places[2].
    CarController* cars[] = {&Player(), Cars(true)[0], Cars(true)[1]};
    for (int index : c.order)
        GameActions::OnFinishEnter.Raise(*cars[index]);

    EXPECT_TRUE(controller.gameCompleted);
    EXPECT_EQ(controller.progress, 100.0f);
    EXPECT_EQ(controller.carsCompleted, c.carsCompleted);
    UI_LevelCompleted* screen = Completed();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->PlaceTaken.get(), nullptr);
    EXPECT_EQ(screen->PlaceTaken->sprite, screen->Places.at(static_cast<size_t>(c.place - 1)));
    EXPECT_EQ(Record().levelId, 1);
    int screens = 0;
    for (UI_LevelCompleted* s : world_->FindObjectsOfType<UI_LevelCompleted>())
        screens += s ? 1 : 0;
    EXPECT_EQ(screens, 1) << "one screen, whoever crosses after";
}

INSTANTIATE_TEST_SUITE_P(
    Places, GameControllerPlaceTest,
    ::testing::Values(PlaceCase{"two bots ahead", {1, 2, 0}, 3, 3},
                      PlaceCase{"one bot ahead", {2, 0}, 2, 2},
                      PlaceCase{"player first, a bot after changes nothing", {0, 1}, 1, 1},
                      PlaceCase{"player first, both bots after", {0, 2, 1}, 1, 1}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters become
        // "_": "one bot ahead" turns into "one_bot_ahead". The cast is needed because isalnum is
        // undefined for negative char values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// A racer over the line has finished: a bot wrecked after it (a hammer over the finish) is not
// brought back to cross again, so the player's place counts each racer once and never passes the
// number of cars.
struct FinishedRacerCase {
    const char* what;
    int wreckedAfterFinish;   // bots wrecked after crossing, before the player crosses
    int wreckedBeforeFinish;  // bots wrecked before crossing, then crossing in their new car
    // 3 in each row below: two bots and the player cross once each, however many cars were
    // wrecked.
    int place;
};

class GameControllerFinishedRacerTest : public GameControllerTest,
                                        public ::testing::WithParamInterface<FinishedRacerCase> {};

TEST_P(GameControllerFinishedRacerTest, EachRacerIsCountedOnceAndAFinishedOneIsNotBroughtBack) {
    const FinishedRacerCase& c = GetParam();
    GameController& controller = Play();
    StartRace();
    // The spawn point stands for the racer, because its car is replaced by a new object when it is
    // wrecked.
    std::vector<engine::Ref<Spawn>> spawns;
    for (CarController* bot : Cars(true))
        spawns.emplace_back(bot->SpawnPoint.get());
    // The bots wrecked before the line come back at their spawn points and cross in the new car.
    for (int i = 0; i < c.wreckedBeforeFinish; ++i) {
        // The loop runs over a list taken before the wreck, so the replacement made by Destroy is
        // not in it.
        for (CarController* bot : Cars(true)) {
            if (bot->SpawnPoint.get() != spawns[static_cast<size_t>(i)].get()) continue;
            bot->Destroy();
            break;
        }
        Frames(1);
    }
    for (CarController* bot : Cars(true)) {
        // The level has no finish line, so the test does both halves of a crossing: the mark on
        // the car, which the loop below also reads, and the event.
        bot->SetFinished(true);
        GameActions::OnFinishEnter.Raise(*bot);
    }
    // With one bot wrecked: both bots have crossed, count 2, its car is not replaced, and the
    // player makes it 3. Were it brought back, the new car would be unmarked, cross here as number
    // 3, and push the player to 4.
    for (int i = 0; i < c.wreckedAfterFinish; ++i) {
        for (CarController* bot : Cars(true)) {
            if (bot->SpawnPoint.get() != spawns[static_cast<size_t>(i)].get()) continue;
            bot->Destroy();
            break;
        }
        Frames(1);
        // Its car, brought back, would cross again.
        for (CarController* bot : Cars(true))
            if (!bot->finished) GameActions::OnFinishEnter.Raise(*bot);
    }
    EXPECT_EQ(Cars(true).size(), static_cast<size_t>(2 - c.wreckedAfterFinish))
        << "a finished racer's wrecked car stays gone";
    GameActions::OnFinishEnter.Raise(Player());
    EXPECT_EQ(controller.carsCompleted, c.place);
    UI_LevelCompleted* screen = Completed();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->PlaceTaken->sprite, screen->Places.at(static_cast<size_t>(c.place - 1)));
}

INSTANTIATE_TEST_SUITE_P(FinishedRacers, GameControllerFinishedRacerTest,
                         ::testing::Values(FinishedRacerCase{"none wrecked", 0, 0, 3},
                                           FinishedRacerCase{"one wrecked over the line", 1, 0, 3},
                                           FinishedRacerCase{"both wrecked over the line", 2, 0, 3},
                                           FinishedRacerCase{"one wrecked before the line", 0, 1,
                                                             3}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(GameControllerTest, BotsOverTheLineBeforeThePlayerDoNotEndTheRace) {
    GameController& controller = Play();
    // One bot over the line only moves the count to 1; the screen and the saved levelId wait for
    // the player's crossing.
    GameActions::OnFinishEnter.Raise(*Cars(true)[0]);
    EXPECT_FALSE(controller.gameCompleted);
    EXPECT_EQ(controller.carsCompleted, 1);
    EXPECT_EQ(Completed(), nullptr);
    EXPECT_EQ(Record().levelId, 0);
}

TEST_F(GameControllerTest, EachLossOfThePlayersCarShowsAPanelAndBringsItBack) {
    GameController& controller = Play();
    const engine::Ref<Spawn> spawn = controller.PlayerSpawn;
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        // This refers to the car about to be lost. It and its input stay readable after Destroy,
        // until the frame below, which the resets check and the address comparison depend on.
        CarController& player = Player();
        auto* input = static_cast<RaceInput*>(player.input.get());
        player.Destroy();
        EXPECT_EQ(input->resets, 1);
        // The replacement exists before the lost car's object goes at the end of the frame.
        EXPECT_EQ(Cars(false).size(), 1u);
        EXPECT_NE(&Player(), &player);
        EXPECT_EQ(Player().SpawnPoint.get(), spawn.get());
        // Each loss adds a panel, and this template is a bare object that stays, so the count
        // equals the losses so far.
        EXPECT_EQ(Count("Failed"), loss);
        Frames(1);
        EXPECT_EQ(Cars(false).size(), 1u);
    }
    EXPECT_FALSE(controller.gameCompleted);
    EXPECT_EQ(Record().levelId, 0) << "losses change nothing saved";
}

TEST_F(GameControllerTest, ALostBotComesBackInItsSkinOnItsPath) {
    Play();
    CarController* bot = Cars(true)[1];
    const engine::Ref<Spawn> spawn = bot->SpawnPoint;
    // Copied before the wreck; equality afterwards shows the skin was handed on rather than drawn
    // anew as for a bot of the start.
    const auto skin = bot->skin;
    bot->Destroy();
    Frames(1);
    ASSERT_EQ(Cars(true).size(), 2u);
    // The replacement may stand at either index, so it is picked by its spawn point.
    CarController* back =
        Cars(true)[1]->SpawnPoint.get() == spawn.get() ? Cars(true)[1] : Cars(true)[0];
    EXPECT_EQ(back->SpawnPoint.get(), spawn.get());
    EXPECT_EQ(back->skin, skin);
    EXPECT_EQ(static_cast<RaceInput*>(back->input.get())->assigned, spawn->AssignedPath.get());
    EXPECT_EQ(Count("Failed"), 0) << "only the player's loss shows the panel";
}

// Cars brought back get the settings' respawn grace, the player's and the bots' alike; the
// cars of the start get none, and without settings there is none.
TEST_F(GameControllerTest, CarsBroughtBackHaveTheRespawnGraceOfTheSettings) {
    struct Case {
        const char* name;
        const char* settings;  // the controller's settings field, or none
        bool graced;
    };
    const Case cases[] = {
        {"half a second", R"("settings": "assets/race.json",)", true},
        {"no settings", "", false},
    };
    Write("race.json", R"({"type": "RaceSettings", "respawnGrace": 0.5})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string controller = kController;
        const std::string field = R"("gameLevels")";
        // The settings text goes in ahead of "gameLevels", its trailing comma keeping the JSON
        // valid; with the empty string the controller stays as it was.
        controller.insert(controller.find(field), c.settings);
        Write("prefabs/game_controller.json", controller);
        StartApp();
        Play();
        EXPECT_FALSE(Player().InRespawnGrace()) << "the start's cars";
        EXPECT_FALSE(Cars(true)[0]->InRespawnGrace());
        Player().Destroy();
        // One of the two bots is lost, so at most one can be in its grace: the other dates from
        // the start and has none.
        Cars(true)[0]->Destroy();
        Frames(1);
        ASSERT_EQ(Cars(true).size(), 2u);
        int gracedBots = 0;
        for (CarController* bot : Cars(true))
            gracedBots += bot->InRespawnGrace() ? 1 : 0;
        EXPECT_EQ(Player().InRespawnGrace(), c.graced);
        EXPECT_EQ(gracedBots, c.graced ? 1 : 0);
        // 31 frames since the wreck: 31 / 60 = 0.517 s, just over the 0.5 s of grace.
        Frames(30);  // past half a second
        EXPECT_FALSE(Player().InRespawnGrace());
    }
}

TEST_F(GameControllerTest, AfterTheWinNothingIsReplacedOrCounted) {
    GameController& controller = Play();
    GameActions::OnFinishEnter.Raise(Player());
    // Both bots taken first: a destroyed car drops out of Cars().
    const std::vector<CarController*> bots = Cars(true);
    ASSERT_EQ(bots.size(), 2u);
    bots[0]->Destroy();
    Player().Destroy();
    // bots[1] is still alive, so this is a real crossing; the count must stay at the 1 of the win.
    GameActions::OnFinishEnter.Raise(*bots[1]);
    Frames(1);
    EXPECT_EQ(Cars(true).size(), 1u);
    EXPECT_EQ(Cars(false).size(), 0u);
    EXPECT_EQ(Count("Failed"), 0);
    EXPECT_EQ(controller.carsCompleted, 1);
    EXPECT_EQ(Record().levelId, 1) << "saved once";
}

TEST_F(GameControllerTest, TheLevelListGivesNumberAndPassAndTheNextLevelFollowsTheWin) {
    UserPreferences::instance()->playerData.levelId = 5;
    // Saved, so the record on disk starts at 5 and the 6 read after StartApp can only come from
    // the win.
    UserPreferences::instance()->Save();
    GameController& controller = Play("scenes/level2.json");
    EXPECT_EQ(controller.levelIndex, 2);
    EXPECT_EQ(controller.levelLoop, 2);
    // The controller's levelId is the saved one plus 1, the level being played; the win then saves
    // that 6.
    EXPECT_EQ(controller.levelId, 6);
    GameActions::OnFinishEnter.Raise(Player());
    EXPECT_EQ(Record().levelId, 6);
    StartApp();  // what was saved is what the next start reads
    EXPECT_EQ(Record().levelId, 6);
}

TEST_F(GameControllerTest, ContinuingFromTheCompletedScreenLoadsTheNextLevel) {
    UserPreferences::instance()->playerData.levelId = 5;
    Play("scenes/level2.json");
    GameActions::OnFinishEnter.Raise(Player());
    ASSERT_NE(Completed(), nullptr);
    Completed()->PlayNextLevel();
    // The first frame carries out the load, the second gives the new scene's controller its start,
    // so levelIndex is read only after both.
    Frames(1);
    EXPECT_EQ(world_->activeScene().path(), "scenes/level3.json");
    Frames(1);
    EXPECT_EQ(world_->FindObjectOfType<GameController>()->levelIndex, 3);
}

TEST_F(GameControllerTest, RestartingBeforeTheWinPlaysTheSameLevelAndCountsTheStart) {
    GameController& first = Play("scenes/level1.json");
    EXPECT_EQ(first.levelCount, 1);
    EXPECT_EQ(Record().levelCount, 1);
    first.RestartLevel();
    Frames(2);
    EXPECT_EQ(world_->activeScene().path(), "scenes/level1.json");
    GameController* second = world_->FindObjectOfType<GameController>();
    ASSERT_NE(second, nullptr);
    // Only the address of first is used here; the object went with the old scene.
    EXPECT_NE(second, &first);
    EXPECT_EQ(second->levelCount, 2);
    EXPECT_EQ(second->levelIndex, 1);
}

TEST_F(GameControllerTest, GameTimeIsWholeSecondsOfRealTimeSinceTheStart) {
    GameController& controller = Play();
    const float start = controller.startTime;
    EXPECT_EQ(controller.GameTime(), 0);
    // 12.9 s: 774 frames of 1/60 s; time scale does not enter real time.
    world_->time().timeScale = 0.5f;
    // At half speed the scaled time would be 6.45 s and give 6, so 12 shows that real time is
    // used, cut down to whole seconds and not rounded to 13.
    Frames(774);
    EXPECT_NEAR(world_->time().realtimeSinceStartup - start, 12.9, 1e-3);
    EXPECT_EQ(controller.GameTime(), 12);
}

TEST_F(GameControllerTest, TheWinFillsTheSkinBarFromTheOldToTheNewProgress) {
    Play();
    GameActions::OnFinishEnter.Raise(Player());
    UI_LevelCompleted* screen = Completed();
    ASSERT_NE(screen, nullptr);
    engine::ui::Image* bar = screen->fillAnimation->fillImage.get();
    // The template's 0.9 is overwritten as the screen opens: the bar starts from the old progress,
    // 0 of 5 points.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
    // 1 s, well past the 0.2 s delay and the 0.3 s fill.
    Frames(60);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.2f) << "first of five points towards skin B";
    EXPECT_EQ(Completed()->onContinue != nullptr, true);
}

// Each loss of the player's car asks for an interstitial when one is loaded; the facade decides
// whether it shows. Bots' losses ask nothing.
TEST_F(GameControllerTest, LossesOfThePlayersCarAskForAnInterstitialOnlyWhenOneIsLoaded) {
    Play();
    for (bool loaded : {true, false, true}) {
        backEnd_->interstitialLoaded = loaded;
        Player().Destroy();
        Frames(1);
    }
    EXPECT_EQ(backEnd_->interstitialsShown, 2);
    EXPECT_EQ(Count("Failed"), 3);
    // Loaded, so the count staying at 2 comes from the lost car being a bot's.
    backEnd_->interstitialLoaded = true;
    Cars(true)[0]->Destroy();
    EXPECT_EQ(backEnd_->interstitialsShown, 2);
    EXPECT_TRUE(Reported("level_finish").empty()) << "a loss reports nothing";
}

// The death's interstitial waits until the wreck and the failed panel have been seen (the
// settings' delay), and the car brought back takes no input before it.
TEST_F(GameControllerTest, TheLossInterstitialComesAfterTheFailedPanelAndBeforeTheNextFlick) {
    Write("race.json", R"({"type": "RaceSettings", "respawnGrace": 0, "lossAdvertDelay": 0.5})");
    std::string controller = kController;
    controller.insert(controller.find(R"("gameLevels")"), R"("settings": "assets/race.json",)");
    Write("prefabs/game_controller.json", controller);
    StartApp();
    Play();
    // Needed for the input checks: before the countdown's end every car is held still anyway, and
    // the wait for the advert could not be told apart.
    StartRace();
    backEnd_->interstitialLoaded = true;
    Player().Destroy();
    EXPECT_EQ(Count("Failed"), 1) << "the panel at once";
    EXPECT_EQ(backEnd_->interstitialsShown, 0) << "the advert not over the wreck";
    Frames(1);
    EXPECT_FALSE(Player().input->InputEnabled()) << "the new car waits for the advert";
    // 1 + 25 = 26 frames, 0.433 s, still short of the 0.5 s delay; the 6 below make 32 frames,
    // 0.533 s.
    Frames(25);
    EXPECT_EQ(backEnd_->interstitialsShown, 0);
    Frames(6);  // past half a second
    EXPECT_EQ(backEnd_->interstitialsShown, 1);
    EXPECT_TRUE(Player().input->InputEnabled());

    backEnd_->interstitialLoaded = false;
    Player().Destroy();
    Frames(1);
    EXPECT_TRUE(Player().input->InputEnabled()) << "no advert to wait for";
}

TEST_F(GameControllerTest, TheWinAsksForAnInterstitialWhenOneIsLoaded) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        // The counter runs on through both passes, so each compares with its own start. Each Play
        // loads a scene with a new controller, whose race is not yet won.
        const int before = backEnd_->interstitialsShown;
        backEnd_->interstitialLoaded = loaded;
        Play(loaded ? "scenes/level2.json" : "scenes/level1.json");
        GameActions::OnFinishEnter.Raise(Player());
        // No frame is stepped after the crossing: the win asks at once, unlike a loss with a delay
        // in the settings.
        EXPECT_EQ(backEnd_->interstitialsShown - before, loaded ? 1 : 0);
    }
}

// A list of 4 levels and a saved levelId of 5: the second level on its second pass, reported
// with the start's values at the start and again at the finish, and the win's time in whole
// seconds.
TEST_F(GameControllerTest, TheStartAndTheFinishReportTheLevelOfTheStart) {
    // Changed before Play, because the controller reads the record at its start: levelCount 8
    // becomes 9, which both events report.
    UserPreferences::instance()->playerData.levelId = 5;
    UserPreferences::instance()->playerData.levelCount = 8;
    Play("scenes/level2.json");
    // Play has already run one frame: 1 + 773 = 774 frames, 774 / 60 = 12.9 s, reported as 12.
    Frames(773);  // 12.9 s after the start
    GameActions::OnFinishEnter.Raise(*Cars(true)[0]);
    GameActions::OnFinishEnter.Raise(*Cars(true)[1]);
    GameActions::OnFinishEnter.Raise(Player());

    const auto starts = Reported("level_start");
    const auto finishes = Reported("level_finish");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(finishes.size(), 1u);
    for (const sdk::RecordedEvent* e : {starts[0], finishes[0]}) {
        SCOPED_TRACE(e->name);
        // The position in the list of 4, not the running levelId of 6.
        EXPECT_EQ(Param(*e, "level_number"), sdk::ParamValue(2));
        EXPECT_EQ(Param(*e, "level_name"), sdk::ParamValue(std::string("level_2")));
        EXPECT_EQ(Param(*e, "level_count"), sdk::ParamValue(9));
        EXPECT_EQ(Param(*e, "level_diff"), sdk::ParamValue(std::string("normal")));
        EXPECT_EQ(Param(*e, "level_loop"), sdk::ParamValue(2));
        EXPECT_EQ(Param(*e, "level_random"), sdk::ParamValue(false));
        EXPECT_EQ(Param(*e, "level_type"), sdk::ParamValue(std::string("normal")));
        EXPECT_EQ(Param(*e, "game_mode"), sdk::ParamValue(std::string("classic")));
    }
    EXPECT_EQ(Param(*finishes[0], "result"), sdk::ParamValue(std::string("win")))
        << "third place is still a win";
    EXPECT_EQ(Param(*finishes[0], "time"), sdk::ParamValue(12.0f));
    EXPECT_EQ(Param(*finishes[0], "progress"), sdk::ParamValue(100.0f));
    EXPECT_EQ(Param(*finishes[0], "continue"), sdk::ParamValue(0));
    EXPECT_EQ(Record().levelId, 6);
}

// Every start counts, restarts included; a win reports the count of its own start.
TEST_F(GameControllerTest, EveryStartIsCountedAndTheWinReportsItsOwn) {
    Play("scenes/level1.json").RestartLevel();
    Frames(2);
    // Looked up again, as the controller of the first start went with its scene.
    world_->FindObjectOfType<GameController>()->RestartLevel();
    Frames(2);
    GameActions::OnFinishEnter.Raise(Player());
    const auto starts = Reported("level_start");
    ASSERT_EQ(starts.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Param(*starts[static_cast<size_t>(i)], "level_count"), sdk::ParamValue(i + 1));
    ASSERT_EQ(Reported("level_finish").size(), 1u);
    EXPECT_EQ(Param(*Reported("level_finish")[0], "level_count"), sdk::ParamValue(3));
    EXPECT_EQ(Record().levelCount, 3);
    // A new world reads the record from disk, so 3 here means it was written and not only held in
    // memory.
    StartApp();
    EXPECT_EQ(Record().levelCount, 3) << "saved with the win";
}

}  // namespace
