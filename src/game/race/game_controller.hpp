#pragma once
// Runs one level from the start line to the result. On the level's first frame it finds the
// spawn points, creates the player's car and one bot per bot spawn point, shows the tutorial and
// counts the level start; every car holds still until the first touch has dismissed the tutorial
// and the countdown after it has run out ("3", "2", "1", "GO"), so nobody, bots included, leaves
// before the player can. During the race it re-creates destroyed cars at once at their spawn
// points (which checkpoints move forward), each with a short grace from traps (RaceSettings); the
// player's loss also brings up the failed panel, and an interstitial a moment later, once the
// wreck has been seen and before the new car may be flicked. It counts each racer over the finish
// once: a racer that has finished has finished, and its car is not brought back when it is
// wrecked afterwards. When the player's car crosses, the level is won whatever the place: the
// skin progress advances, the next level becomes current and is saved, and the completed screen
// shows the place. From then on nothing is counted or replaced.
//
// Each level scene holds one, from the game controller prefab:
//
//   {"prefab": "prefabs/game_controller.json"}

#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "game/foundation/levels_list.hpp"
#include "game/foundation/spawn.hpp"
#include "game/progress/skin_data.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/race/race_settings.hpp"

class CarController;

class GameController : public engine::Behaviour {
public:
    static constexpr const char* LEVEL_TYPE = "normal";
    static constexpr const char* GAME_MODE = "classic";

    engine::AssetRef<LevelsList> gameLevels;
    engine::AssetRef<SkinsUnlocker> skinsUnlocker;
    engine::AssetRef<engine::Prefab> carTemplate_PLAYER;
    engine::AssetRef<engine::Prefab> carTemplate_BOT;
    // Bots of one level may differ in timing and aim: one template per bot spawn point, in the
    // order the spawn points are found, the last serving the rest. Empty: carTemplate_BOT.
    std::vector<engine::AssetRef<engine::Prefab>> botTemplates;
    engine::AssetRef<engine::Prefab> tutorialTemplate;
    engine::AssetRef<engine::Prefab> levelCompletedTemplate;
    engine::AssetRef<engine::Prefab> levelFailedTemplate;
    // The countdown screen (a UI_CountdownAnimation on its root) played after the tutorial.
    engine::AssetRef<engine::Prefab> countdownTemplate;
    // The respawn grace of re-created cars; none without settings.
    engine::AssetRef<RaceSettings> settings;
    // Saved levelId + 1, set at the level start.
    int levelId = 0;
    bool gameCompleted = false;
    // Racers, the player and bots, over the finish while the race was on; each counts once.
    int carsCompleted = 0;
    // The countdown has run out and every car takes input.
    bool raceStarted = false;
    // Real time since the application started, at the level start.
    float startTime = 0.0f;
    // The saved level-start counter after this start.
    int levelCount = 0;
    int levelIndex = 0;
    int levelLoop = 0;
    // Reported with the finish: 100 once won.
    float progress = 0.0f;
    std::vector<engine::Ref<Spawn>> AISpawns;
    engine::Ref<Spawn> PlayerSpawn;

    // Whole seconds of real time since the level start.
    int GameTime() const;
    // Loads the level of the saved level id through the fading loader: the next level after a
    // win, the same one before.
    void LoadLevel();
    // Plays the current level again from its start.
    void RestartLevel();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("gameLevels", gameLevels);
        v.Field("skinsUnlocker", skinsUnlocker);
        v.Field("carTemplate_PLAYER", carTemplate_PLAYER);
        v.Field("carTemplate_BOT", carTemplate_BOT);
        v.Field("botTemplates", botTemplates);
        v.Field("tutorialTemplate", tutorialTemplate);
        v.Field("levelCompletedTemplate", levelCompletedTemplate);
        v.Field("levelFailedTemplate", levelFailedTemplate);
        v.Field("countdownTemplate", countdownTemplate);
        v.Field("settings", settings);
        v.Field("levelId", levelId);
        v.Field("gameCompleted", gameCompleted);
        v.Field("carsCompleted", carsCompleted);
        v.Field("raceStarted", raceStarted);
        v.Field("startTime", startTime);
        v.Field("levelCount", levelCount);
        v.Field("levelIndex", levelIndex);
        v.Field("levelLoop", levelLoop);
        v.Field("progress", progress);
        v.Operation("RestartLevel", &GameController::RestartLevel);
        v.Operation("LoadLevel", &GameController::LoadLevel);
    }

private:
    void InitializeSpawner();
    void SpawnCars();
    void OnGameStart();
    CarController* SpawnPlayer(Spawn& spawn);
    CarController* SpawnBot(Spawn& spawn, const engine::AssetRef<SkinData>& skin);
    CarController* CreateCar(const engine::AssetRef<engine::Prefab>& prefab, Spawn& spawn);
    const engine::AssetRef<engine::Prefab>& BotTemplateFor(const Spawn& spawn) const;
    engine::GameObject* CreateScreen(const engine::AssetRef<engine::Prefab>& prefab,
                                     const char* what);
    void OnFinishReached(CarController& car);
    void OnCarDestroyed(CarController& car);
    void OnTutorialCompleted();
    void StartCountdown();
    void StartRace();
    // Whether the racer of this spawn point has crossed the finish.
    bool HasFinished(const Spawn* spawn) const;
    // The death's interstitial, once the wreck has been seen; the new car waits for it.
    engine::Routine LossAdvert(engine::Ref<CarController> car, float delay);
    void OnWin();
    // "level_" and the level's position in the list.
    std::string LevelName() const;

    // A racer is its spawn point: a re-created car races on for the one it replaces.
    std::vector<engine::Ref<Spawn>> finishedRacers_;
    bool countdownStarted_ = false;
};
