/*
 * Each test gets a small game written to disk as JSON and run by the real race code. The
 * constructor registers the types, writes the files into a temporary folder and calls StartApp,
 * which builds a world with that folder as its assets root. A test then loads a level with Play,
 * passes the tutorial and countdown with StartRace and moves time on with Frames. The other
 * helpers read the cars, events and screens back from the world. A derived fixture that writes
 * more files must start the app again afterwards, and pointers taken from the former world are
 * then dead.
 */
#pragma once
// The race controller's app over a small level in a scratch assets folder: the templates of the
// cars (a car input that records what the race does to it), the screens, the skins and the level
// list, with the storage and the adverts set up as the boot does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>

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
#include "game/localisation/register_localisation_types.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/race/game_controller.hpp"
#include "game/race/register_race_types.hpp"
#include "game/ui/register_ui_types.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "sdk/metrics/metrics.hpp"

namespace raceapp {

// A car input that only records what the race does to it.
class RaceInput : public engine::Behaviour, public ICarInput {
public:
    // The one field the prefabs can set. Cars() sorts the cars by it, so the player template must
    // say false; a template that leaves it out counts as a bot.
    bool bot = true;
    bool BotInput() const override { return bot; }
    void SetBotInput(bool value) override { bot = value; }
    bool InputEnabled() const override { return enabled; }
    void SetInputEnabled(bool value) override { enabled = value; }
    void ResetInput() override { ++resets; }
    // The path is stored and nothing follows it, so a test can compare it with the path of the
    // spawn point.
    void SetPath(engine::TrackPath* path) override { assigned = path; }

    template <class V>
    void Reflect(V& v) {
        v.Field("bot", bot);
    }

    bool enabled = true;  // as the game's own inputs start
    // A count rather than a flag, so that a second reset can be told from the first.
    int resets = 0;
    engine::TrackPath* assigned = nullptr;
};

// Spawn points: the player's between two bots, each bot on its own path.
inline constexpr const char* kLevel = R"({"objects": [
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

// WriteController looks for the quoted key gameLevels in this text and puts its fields in front of
// it, so the key has to stay.
inline constexpr const char* kController = R"({"name": "Game", "children": [
  {"name": "Game Controller", "components": [{"type": "GameController",
    "gameLevels": "assets/levels.json", "skinsUnlocker": "assets/unlocker.json",
    "carTemplate_PLAYER": "assets/prefabs/player.json", "carTemplate_BOT": "assets/prefabs/bot.json",
    "tutorialTemplate": "assets/prefabs/tutorial.json",
    "levelCompletedTemplate": "assets/prefabs/completed.json",
    "levelFailedTemplate": "assets/prefabs/failed.json",
    "countdownTemplate": "assets/prefabs/countdown.json"}]}]})";

// "3", "2", "1", "GO": 0.3 + 4 x 0.3 + 3 x 0.2 + 0.3 = 2.4 s.
inline constexpr const char* kCountdown = R"({"name": "Countdown", "components": [
  {"type": "UI_CountdownAnimation", "countdownElements": ["@c3", "@c2", "@c1", "@go"]}],
  "children": [{"@id": "c3", "name": "3", "components": [{"type": "RectTransform"}]},
               {"@id": "c2", "name": "2", "components": [{"type": "RectTransform"}]},
               {"@id": "c1", "name": "1", "components": [{"type": "RectTransform"}]},
               {"@id": "go", "name": "GO", "components": [{"type": "RectTransform"}]}]})";
// 2.4 x 60 = 144. It has to change together with the timing worked out above, since StartRace runs
// this many frames and one more.
inline constexpr int kCountdownFrames = 144;  // 2.4 s at 60 frames a second

// The completed screen with four place pictures and the skin bar.
inline constexpr const char* kCompleted = R"({"name": "Completed", "components": [
  {"type": "UI_LevelCompleted", "fillAnimation": "@fill", "PlaceTaken": "@place",
   "Places": ["assets/p1.json", "assets/p2.json", "assets/p3.json", "assets/p4.json"]},
  {"@id": "fill", "type": "UI_CarFillAnimation", "fillImage": "@bar", "animationDelay": 0.2,
   "animationTime": 0.3}],
  "children": [
   {"@id": "place", "name": "Place", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"@id": "bar", "name": "Bar", "components": [{"type": "RectTransform"},
     {"type": "Image", "imageType": "Filled", "fillAmount": 0.9}]}]})";

// GoogleTest makes a new fixture object for each test, so files and saved progress don't pass from
// one test to the next; static values outside the world do, and StartApp sets those it depends on
// again.
class RaceAppTest : public ::testing::Test {
protected:
    RaceAppTest() {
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
        RegisterLocalisationTypes(registry_);
        registry_.Register<RaceInput>("RaceInput");
        registry_.Register<ScriptedAdsBackEnd>("ScriptedAdsBackEnd");
        // The process id and the test's name keep test runs going on side by side out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("springshot_controller_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed never reached the destructor, and its leftover files or saved
        // progress would otherwise mix with this test's.
        std::filesystem::remove_all(root_);
        Write("prefabs/game_controller.json", kController);
        // References inside the JSON start with assets/, while Write takes paths without it: the
        // world's assets root is the folder itself, so assets/prefabs/player.json is the file
        // written here.
        Write("prefabs/player.json", R"({"name": "player", "components": [
            {"type": "RaceInput", "bot": false}, {"type": "CarController",
             "skins": "assets/skins.json"}]})");
        Write("prefabs/bot.json", R"({"name": "bot", "components": [
            {"type": "RaceInput", "bot": true}, {"type": "CarController",
             "skins": "assets/skins.json"}]})");
        Write("prefabs/tutorial.json", R"({"name": "Tutorial"})");
        Write("prefabs/failed.json", R"({"name": "Failed"})");
        Write("prefabs/completed.json", kCompleted);
        Write("prefabs/countdown.json", kCountdown);
        for (int i = 1; i <= 4; ++i)
            Write("p" + std::to_string(i) + ".json", R"({"type": "Sprite", "texture": "p.png"})");
        // Three skins with A as the default: StartApp unlocks A, which leaves B and C to be won.
        Write("skins.json", R"({"type": "SkinsLibrary", "skins": ["assets/a.json", "assets/b.json",
                                 "assets/c.json"]})");
        Write("a.json", R"({"type": "SkinData", "id": "A", "isDefault": true})");
        Write("b.json", R"({"type": "SkinData", "id": "B"})");
        Write("c.json", R"({"type": "SkinData", "id": "C"})");
        Write(
            "unlocker.json",
            R"({"type": "SkinsUnlocker", "skinsLibrary": "assets/skins.json", "unlockPoints": 5})");
        // The four scenes start out with the same content, so a level is told apart by its place
        // in this list; a test can overwrite one of them, as the HUD test does with the third.
        Write("levels.json", R"({"type": "LevelsList", "Levels": [
            {"LevelScene": "scenes/level1.json"}, {"LevelScene": "scenes/level2.json"},
            {"LevelScene": "scenes/level3.json"}, {"LevelScene": "scenes/level4.json"}]})");
        for (int i = 1; i <= 4; ++i)
            Write("scenes/level" + std::to_string(i) + ".json", kLevel);
        // Comes last because StartApp loads skins.json straight away.
        StartApp();
    }
    ~RaceAppTest() override {
        // The world goes before the folder it reads from and stores its data in.
        world_.reset();
        std::error_code ec;
        // The overload with an error code doesn't throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::filesystem::remove_all(root_, ec);
    }

    // The controller prefab again with more fields, in a new app that reads it.
    void WriteController(const std::string& fields) {
        std::string controller = kController;
        const std::string field = R"("gameLevels")";
        // The fields are one or more key and value pairs without a closing comma: "hudTemplate":
        // "x" becomes "hudTemplate": "x", "gameLevels": and so on. Each call starts from
        // kController again, so fields given in an earlier call are dropped.
        controller.insert(controller.find(field), fields + ", ");
        Write("prefabs/game_controller.json", controller);
        StartApp();
    }
    // Takes a path relative to the test's folder, makes missing parent folders and replaces a file
    // that is already there.
    void Write(const std::string& path, const std::string& text) const {
        const std::filesystem::path file = root_ / path;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is closed at the end of this statement and can be
        // read at once.
        std::ofstream(file, std::ios::binary) << text;
    }
    // A new world over the same storage, as when the app starts again.
    void StartApp() {
        // The old world is destroyed first; the assignment alone would build the new one while the
        // old one was still alive.
        world_.reset();
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = root_});
        world_->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        ProgressSettings& settings = ProgressSettings::Of(*world_);
        // The folder and both keys are the same on each start, so a new world can read what the
        // former one saved. The folder lies under root_ and is removed with it.
        settings.persistentDataPath = root_ / "data";
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
        std::filesystem::create_directories(settings.persistentDataPath);
        // As the boot does: the default skin owned and equipped.
        world_->assets().Load<SkinsLibrary>("skins.json")->UnlockDefault();
        // These two are static and outlive the world, so they are set again on each start,
        // whatever an earlier test left in them.
        Globals::AdsAllowed = true;
        AdsController::AD_DELAY = 0.0f;  // every request reaches the back end
        AdsController* ads = AdsController::instance();
        ASSERT_NE(ads, nullptr);
        // The component belongs to the advert controller's object; backEnd_ merely points to it
        // and is renewed here on each start.
        backEnd_ = ads->gameObject().AddComponent<ScriptedAdsBackEnd>();
        ads->adsController = backEnd_;
    }
    // The metrics events of this world with that name, in order.
    std::vector<const sdk::RecordedEvent*> Reported(const std::string& name) {
        // The result points into the metrics' own record instead of copying it, so use it before
        // the app is started again.
        std::vector<const sdk::RecordedEvent*> out;
        for (const auto& e : sdk::metrics::Metrics::Of(*world_).reported())
            if (e.name == name) out.push_back(&e);
        return out;
    }
    static sdk::ParamValue Param(const sdk::RecordedEvent& e, const std::string& key) {
        for (const auto& [k, v] : e.params.entries())
            if (k == key) return v;
        // A missing key fails the test but doesn't stop it: the caller gets an empty string and
        // carries on.
        ADD_FAILURE() << "no parameter " << key << " in " << e.name;
        return std::string();
    }
    // Looked up through the current instance on each call; fetch the reference again after
    // StartApp.
    PlayerData& Record() { return UserPreferences::instance()->playerData; }
    // Loads a level and runs its first frame.
    GameController& Play(const std::string& scene = "scenes/level1.json") {
        EXPECT_TRUE(world_->LoadScene(scene).ok());
        Frames(1);
        GameController* controller = world_->FindObjectOfType<GameController>();
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    // Each step is a fixed sixtieth of a second, so 60 frames make one second of game time however
    // fast the machine is.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Step(1.0 / 60.0);
    }
    // The first touch takes the tutorial away; the countdown runs out.
    void StartRace() {
        GameActions::OnTutorialCompleted.Raise();
        // 145 frames, one more than the countdown's 2.4 s, so that rounding in the summed steps
        // can't leave it just short of its end.
        Frames(kCountdownFrames + 1);
    }
    // Whether every car present takes input.
    bool AllCarsTakeInput(bool expected) {
        // With false it asks whether every car has its input off, which isn't the opposite of
        // asking with true: one car on and one off gives false both times. With no cars the answer
        // is true.
        bool all = true;
        for (bool bots : {false, true})
            for (CarController* car : Cars(bots))
                all = all && car->input->InputEnabled() == expected;
        return all;
    }
    // Leaves out cars without an input and those already marked destroyed. The order is the one
    // the world's search gives, so after a bot has been re-created, tell the bots apart by
    // SpawnPoint and not by index.
    std::vector<CarController*> Cars(bool bots) const {
        std::vector<CarController*> out;
        for (CarController* car : world_->FindObjectsOfType<CarController>())
            if (car->input.get() && car->input->BotInput() == bots && !car->isDestroyed)
                out.push_back(car);
        return out;
    }
    CarController& Player() {
        std::vector<CarController*> cars = Cars(false);
        EXPECT_EQ(cars.size(), 1u);
        // The expectation above merely records a wrong count; with no player car, at() throws and
        // so ends the test instead of reading past the vector.
        return *cars.at(0);
    }
    // Counts root objects of the active scene by exact name. Children are left out: the spawn
    // point Bot 1 in kLevel stands under Spawns and adds nothing.
    int Count(const std::string& name) const {
        int n = 0;
        for (engine::GameObject* o : world_->activeScene().GetRootGameObjects())
            n += o->name() == name ? 1 : 0;
        return n;
    }
    UI_LevelCompleted* Completed() const { return world_->FindObjectOfType<UI_LevelCompleted>(); }

    // Declared before world_ and so destroyed after it, as the world is built over this registry.
    engine::Registry registry_;
    std::filesystem::path root_;
    std::unique_ptr<engine::World> world_;
    ScriptedAdsBackEnd* backEnd_ = nullptr;
};

}  // namespace raceapp
