/*
 * Runs one race from the spawning of the cars to the loading of the next level. `Start` finds the
 * spawn points, creates the cars and opens the level; the tutorial, if there is one, and then the
 * countdown lead to `StartRace`, which hands over the controls. From then on global actions drive
 * it: a finish is counted and the player's own finish ends the game as a win, while a destroyed
 * car is replaced at its spawn point. The flags `countdownStarted_`, `raceStarted` and
 * `gameCompleted` make sure that each stage is entered once.
 */
#include "game/race/game_controller.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/analytics/analytics_controller.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/ui/loading_canvas_controller.hpp"
#include "game/ui/ui_countdown_animation.hpp"
#include "game/ui/ui_level_completed.hpp"

namespace {

// Every level is reported at the one difficulty there is.
constexpr const char* kLevelDiff = "normal";

// The interstitial after a win or a loss, when one is ready; the facade spaces them out.
void ShowInterstitialWhenLoaded() {
    AdsController* ads = AdsController::instance();
    if (ads && ads->InterstitialAdLoaded()) ads->ShowInterstitialAd();
}

}  // namespace

void GameController::OnEnable() {
    // Each registration needs its counterpart in `OnDisable`, or a disabled controller would go on
    // being called.
    GameActions::OnFinishEnter.Register(this, &GameController::OnFinishReached);
    GameActions::OnCarDestroyed.Register(this, &GameController::OnCarDestroyed);
    GameActions::OnGameStart.Register(this, &GameController::OnGameStart);
    GameActions::OnTutorialCompleted.Register(this, &GameController::OnTutorialCompleted);
}

void GameController::OnDisable() {
    GameActions::OnFinishEnter.Unregister(this, &GameController::OnFinishReached);
    GameActions::OnCarDestroyed.Unregister(this, &GameController::OnCarDestroyed);
    GameActions::OnGameStart.Unregister(this, &GameController::OnGameStart);
    GameActions::OnTutorialCompleted.Unregister(this, &GameController::OnTutorialCompleted);
}

void GameController::Start() {
    // The order matters: the cars are made from the spawn points found here, and they must exist
    // before `OnGameStart` raises the action that holds them still.
    InitializeSpawner();
    SpawnCars();
    OnGameStart();
}

int GameController::GameTime() const {
    // Whole seconds since the level opened, fraction cut off: a start at 12.5 and a clock at 75.2
    // give 62. The tutorial and countdown are included, as `startTime` is set before them.
    return static_cast<int>(static_cast<float>(world().time().realtimeSinceStartup) - startTime);
}

std::string GameController::LevelName() const {
    return "level_" + std::to_string(levelIndex);
}

void GameController::InitializeSpawner() {
    AISpawns.clear();
    PlayerSpawn = nullptr;
    for (Spawn* spawn : world().FindObjectsOfType<Spawn>()) {
        if (spawn->AISpawn) {
            AISpawns.emplace_back(spawn);
        } else {
            // Should a scene hold several spawn points that are not for bots, the last one found
            // is used.
            PlayerSpawn = spawn;
        }
    }
}

void GameController::SpawnCars() {
    if (Spawn* spawn = PlayerSpawn.get()) {
        SpawnPlayer(*spawn);
    } else {
        engine::log::Error("level '{}' has no player spawn point: there is no car to play",
                           gameObject().scene() ? gameObject().scene()->path() : std::string("?"));
    }
    for (const engine::Ref<Spawn>& spawn : AISpawns)
        if (spawn) SpawnBot(*spawn, nullptr);
}

void GameController::OnGameStart() {
    // A created tutorial screen puts the countdown off until `OnTutorialCompleted`; without a
    // template the countdown starts at the end of this method.
    const bool tutorial = CreateScreen(tutorialTemplate, "tutorialTemplate") != nullptr;
    startTime = static_cast<float>(world().time().realtimeSinceStartup);
    UserPreferences* preferences = UserPreferences::instance();
    if (preferences) {
        PlayerData& record = preferences->playerData;
        // Counts every start, retries included, while `levelId` in the record moves only on a win.
        // Nothing is saved here; the new count reaches the file with the next save of the record.
        record.levelCount += 1;
        levelCount = record.levelCount;
        // The record counts from 0 and this field from 1, so a new player's record with 0 gives 1.
        // The look-ups below take the record's own number.
        levelId = record.levelId + 1;
        if (gameLevels) {
            levelIndex = gameLevels->LevelIndex(record.levelId);
            levelLoop = gameLevels->LevelLoop(record.levelId);
        }
    }
    CustomAnalytics::AnalyticsController::OnLevelStart(
        levelIndex, LevelName(), levelCount, kLevelDiff, levelLoop, false, LEVEL_TYPE, GAME_MODE);
    // Every car waits for the countdown, which the first touch starts.
    GameActions::SetControllState.Raise(false);
    if (!tutorial) StartCountdown();
}

void GameController::OnTutorialCompleted() {
    StartCountdown();
}

void GameController::StartCountdown() {
    if (countdownStarted_ || raceStarted) return;
    // Set before the screen is made, so that a repeated signal cannot put up a second countdown.
    countdownStarted_ = true;
    engine::GameObject* screen = CreateScreen(countdownTemplate, "countdownTemplate");
    UI_CountdownAnimation* countdown =
        screen ? screen->GetComponent<UI_CountdownAnimation>() : nullptr;
    if (!countdown) {
        if (screen) {
            engine::log::Error("countdownTemplate has no UI_CountdownAnimation on its root");
            // Nothing else would take this screen away, since the listener that does so is never
            // attached.
            world().Destroy(screen);
        }
        StartRace();  // no countdown to wait for: the race must not wait for ever
        return;
    }
    // The countdown ends later, when the controller or the screen may be gone; the references are
    // therefore checked again inside the listener.
    const engine::Ref<GameController> self(this);
    const engine::Ref<engine::GameObject> shown(screen);
    countdown->OnCountdownFinished.AddListener([self, shown] {
        if (engine::GameObject* object = shown.get()) object->world().Destroy(object);
        if (GameController* controller = self.get()) controller->StartRace();
    });
    // Played only after the listener is attached, so the end of the countdown cannot be missed.
    countdown->Play();
}

void GameController::StartRace() {
    if (raceStarted) return;
    raceStarted = true;
    GameActions::SetControllState.Raise(true);
}

bool GameController::HasFinished(const Spawn* spawn) const {
    // Racers are told apart by spawn point, not by car, because a destroyed car is replaced by a
    // new object that keeps the same spawn point. A null spawn point never counts as finished.
    return spawn && std::any_of(finishedRacers_.begin(), finishedRacers_.end(),
                                [spawn](const engine::Ref<Spawn>& s) { return s.get() == spawn; });
}

CarController* GameController::CreateCar(const engine::AssetRef<engine::Prefab>& prefab,
                                         Spawn& spawn) {
    if (!prefab) {
        engine::log::Error("GameController on '{}' has no car template", gameObject().name());
        return nullptr;
    }
    engine::GameObject* object =
        world().Instantiate(*prefab, spawn.transform().position(), spawn.transform().rotation());
    CarController* car = object ? object->GetComponent<CarController>() : nullptr;
    if (!car) {
        engine::log::Error("car template '{}' has no CarController on its root", prefab->name());
        if (object) world().Destroy(object);
        return nullptr;
    }
    car->SetSpawnPoint(&spawn);
    return car;
}

CarController* GameController::SpawnPlayer(Spawn& spawn) {
    CarController* car = CreateCar(carTemplate_PLAYER, spawn);
    if (car) car->SetSkin(nullptr);
    return car;
}

CarController* GameController::SpawnBot(Spawn& spawn, const engine::AssetRef<SkinData>& skin) {
    CarController* car = CreateCar(BotTemplateFor(spawn), spawn);
    if (!car) return nullptr;
    car->SetSkin(skin);
    if (ICarInput* input = car->input.get()) input->SetPath(spawn.AssignedPath.get());
    return car;
}

const engine::AssetRef<engine::Prefab>& GameController::BotTemplateFor(const Spawn& spawn) const {
    if (botTemplates.empty()) return carTemplate_BOT;
    for (size_t i = 0; i < AISpawns.size(); ++i) {
        // Bots take templates by their place in `AISpawns`, and the last template serves all the
        // remaining ones: with 2 templates and 4 spawn points the choice is 0, 1, 1, 1.
        if (AISpawns[i].get() == &spawn) return botTemplates[std::min(i, botTemplates.size() - 1)];
    }
    return botTemplates.back();
}

engine::GameObject* GameController::CreateScreen(const engine::AssetRef<engine::Prefab>& prefab,
                                                 const char* what) {
    if (!prefab) {
        engine::log::Error("GameController on '{}' has no {}", gameObject().name(), what);
        return nullptr;
    }
    return world().Instantiate(*prefab);
}

void GameController::OnFinishReached(CarController& car) {
    if (gameCompleted) return;
    // A racer is counted once, whatever became of its car before.
    Spawn* spawn = car.SpawnPoint.get();
    if (HasFinished(spawn)) return;
    if (spawn) finishedRacers_.emplace_back(spawn);
    // Includes the car arriving now, so when the player finishes this is the player's place: after
    // two bots it is 3. Later arrivals do not change it, as the win has set `gameCompleted`.
    carsCompleted += 1;
    const ICarInput* input = car.input.get();
    if (input && !input->BotInput()) OnWin();
}

void GameController::OnWin() {
    // Set first, so that cars finishing or being wrecked behind the win screen are ignored.
    gameCompleted = true;
    progress = 100.0f;
    // Without an unlocker this stays at its defaults, a null skin and no progress, and the screen
    // is given just that.
    SkinUnlockProgress unlock;
    if (skinsUnlocker) unlock = skinsUnlocker->IncrementProgress(1);
    if (UserPreferences* preferences = UserPreferences::instance()) {
        // Moved on and saved before the screen appears: `LoadLevel` reads this id, so the screen's
        // button leads to the next level, and quitting here does not lose the win.
        preferences->playerData.levelId += 1;
        preferences->Save();
    }
    // The start's number, pass and counter: the saved level id has already moved on.
    CustomAnalytics::AnalyticsController::OnLevelFinished(
        levelIndex, LevelName(), levelCount, kLevelDiff, levelLoop, false, LEVEL_TYPE, GAME_MODE,
        "win", static_cast<float>(GameTime()), progress, 0);
    ShowInterstitialWhenLoaded();

    engine::GameObject* screen = CreateScreen(levelCompletedTemplate, "levelCompletedTemplate");
    UI_LevelCompleted* completed = screen ? screen->GetComponent<UI_LevelCompleted>() : nullptr;
    if (!completed) {
        if (screen)
            engine::log::Error("levelCompletedTemplate has no UI_LevelCompleted on its root");
        return;
    }
    const engine::Ref<GameController> self(this);
    completed->Initialize(
        LevelCompletedData{unlock.oldProgress, unlock.progress, unlock.skin},
        [self] {
            if (GameController* controller = self.get()) controller->LoadLevel();
        },
        carsCompleted);
}

void GameController::OnCarDestroyed(CarController& car) {
    if (gameCompleted) return;
    Spawn* spawn = car.SpawnPoint.get();
    ICarInput* input = car.input.get();
    if (!input) return;
    input->ResetInput();
    // A racer over the line has finished: its car is not brought back to race again.
    if (car.finished || HasFinished(spawn)) return;
    if (!spawn) {
        engine::log::Error("car '{}' was destroyed without a spawn point to come back at",
                           car.gameObject().name());
        return;
    }
    CarController* back = nullptr;
    if (input->BotInput()) {
        // The replacement bot wears the skin of the wrecked one, so the racer keeps its look.
        back = SpawnBot(*spawn, car.skin);
    } else {
        CreateScreen(levelFailedTemplate, "levelFailedTemplate");
        back = SpawnPlayer(*spawn);
    }
    if (!back) return;
    // The new car did not exist when `SetControllState` was raised with false, so it has to be
    // held back by hand until the race starts.
    if (!raceStarted) back->SetInputState(false);
    // A checkpoint may lie in a trap's reach: without a moment's grace the car brought back
    // there would be wrecked again at once, every physics step.
    if (settings) back->GiveRespawnGrace(settings->respawnGrace);
    if (input->BotInput()) return;
    // The advert covers the screen: it waits until the wreck and the failed panel have been
    // seen, and the new car waits for it.
    AdsController* ads = AdsController::instance();
    if (!ads || !ads->InterstitialAdLoaded()) return;
    const float delay = settings ? settings->lossAdvertDelay : 0.0f;
    // Without settings or with a delay of 0 the advert is shown at once, and the new car's input
    // is left as it is.
    if (delay <= 0.0f) {
        ShowInterstitialWhenLoaded();
        return;
    }
    back->SetInputState(false);
    StartRoutine(LossAdvert(engine::Ref<CarController>(back), delay));
}

engine::Routine GameController::LossAdvert(engine::Ref<CarController> car, float delay) {
    // The reference and the delay are taken by value because the coroutine outlives the call that
    // started it. By the time it resumes, the advert may no longer be ready, which the helper
    // checks again.
    co_await engine::WaitForSeconds{delay};
    ShowInterstitialWhenLoaded();
    // The car may have been wrecked or removed during the wait. If the race has not started, its
    // input stays off and is left to `StartRace`.
    if (CarController* back = car.get(); back && raceStarted && !back->isDestroyed)
        back->SetInputState(true);
}

void GameController::LoadLevel() {
    UserPreferences* preferences = UserPreferences::instance();
    if (!gameLevels || gameLevels->GetLevels().empty() || !preferences) {
        engine::log::Error("GameController on '{}' has no level to load", gameObject().name());
        return;
    }
    // After a win the record already names the next level; after a loss it still names the current
    // one.
    LoadingCanvasController::LoadSceneAsync(
        gameLevels->GetLevel(preferences->playerData.levelId).LevelScene,
        engine::LoadSceneMode::Single);
}

void GameController::RestartLevel() {
    // No state is reset by hand: loading the scene in `Single` mode replaces the current one, this
    // controller with it.
    LoadLevel();
}
