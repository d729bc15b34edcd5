/*
 * Plays the game's music and sound effects. Awake loads the clips named in the settings into
 * loaded_, keyed by sound name; the game events subscribed to in OnEnable then reach PlayEffect,
 * which looks a clip up by that name. Music is not event driven: Update compares the player's
 * setting with what the mixer is playing and starts or stops it. Both read the player record
 * afresh each time, so a changed setting needs no notification.
 */
#include "game/audio/game_sounds.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/user_preferences.hpp"

namespace {

// Null while there is no preferences object, which callers treat as music and sound switched off.
// The pointer leads into that object, so use it at once and do not store it.
const PlayerData* Record() {
    UserPreferences* preferences = UserPreferences::instance();
    return preferences ? &preferences->playerData : nullptr;
}

}  // namespace

void GameSounds::Awake() {
    // A bare assets folder (a tool's, a test's) has no sounds, and the game is silent.
    std::error_code ec;
    // Settings already assigned are kept. The error-code form of exists does not throw on a file
    // system error but answers false, the same as for a missing file.
    if (!settings &&
        std::filesystem::exists(world().assets().FileOf(GameSoundsSettings::kPath), ec))
        settings = world().assets().TryLoad<GameSoundsSettings>(GameSoundsSettings::kPath);
    if (!settings) return;  // a broken file was logged by the loader
    engine::Audio& audio = engine::Audio::Of(world());
    // A sound with no file name gets no entry, so PlayEffect finds nothing and returns false.
    for (const auto& [name, file] : settings->Files())
        if (!file.empty()) loaded_[name] = audio.Clip(world().assets().FileOf(file));
}

void GameSounds::OnEnable() {
    GameActions::OnCarAiming.Register(this, &GameSounds::OnCarAiming);
    GameActions::OnCarFlicked.Register(this, &GameSounds::OnCarFlicked);
    GameActions::OnCarLanded.Register(this, &GameSounds::OnCarLanded);
    GameActions::OnCheckpointPassed.Register(this, &GameSounds::OnCheckpointPassed);
    GameActions::OnFinishEnter.Register(this, &GameSounds::OnFinishEnter);
    GameActions::OnCarDestroyed.Register(this, &GameSounds::OnCarDestroyed);
    GameActions::OnSkinUnlocked.Register(this, &GameSounds::OnSkinUnlocked);
    engine::ui::ButtonClicks::Of(world()).onClick.Register(this, &GameSounds::OnButtonClicked);
}

// Mirrors OnEnable handler by handler. Clearing music_ lets UpdateMusic start the music again once
// updates resume.
void GameSounds::OnDisable() {
    GameActions::OnCarAiming.Unregister(this, &GameSounds::OnCarAiming);
    GameActions::OnCarFlicked.Unregister(this, &GameSounds::OnCarFlicked);
    GameActions::OnCarLanded.Unregister(this, &GameSounds::OnCarLanded);
    GameActions::OnCheckpointPassed.Unregister(this, &GameSounds::OnCheckpointPassed);
    GameActions::OnFinishEnter.Unregister(this, &GameSounds::OnFinishEnter);
    GameActions::OnCarDestroyed.Unregister(this, &GameSounds::OnCarDestroyed);
    GameActions::OnSkinUnlocked.Unregister(this, &GameSounds::OnSkinUnlocked);
    engine::ui::ButtonClicks::Of(world()).onClick.Unregister(this, &GameSounds::OnButtonClicked);
    engine::Audio::Of(world()).Stop(music_);
    music_ = 0;
}

void GameSounds::OnDestroy() {
    engine::Audio::Of(world()).Stop(music_);
    music_ = 0;
    // This override replaces the singleton's own OnDestroy, so that one has to be called
    // explicitly.
    Singleton<GameSounds>::OnDestroy();
}

void GameSounds::Update() {
    UpdateMusic();
}

// Acts only when the wish and the mixer disagree, so running every frame does not restart the
// music. If Play yields 0, the next frame tries again.
void GameSounds::UpdateMusic() {
    const PlayerData* record = Record();
    const bool wanted = record && record->music;
    engine::Audio& audio = engine::Audio::Of(world());
    const bool playing = music_ && audio.mixer().IsPlaying(music_);
    if (wanted && !playing) {
        auto it = loaded_.find("music");
        // An entry in loaded_ means Awake had settings, so they are not tested here.
        if (it != loaded_.end()) music_ = audio.Play(it->second, settings->musicVolume, true);
    } else if (!wanted && playing) {
        audio.Stop(music_);
        music_ = 0;
    }
}

bool GameSounds::musicPlaying() const {
    return music_ && engine::Audio::Of(world()).mixer().IsPlaying(music_);
}

// Returns true only if playback started. The volume is a factor on the general one: with
// effectsVolume 0.8, a volume of 0.5 plays at 0.4.
bool GameSounds::PlayEffect(const std::string& name, float volume) {
    const PlayerData* record = Record();
    if (!record || !record->sound) return false;
    auto it = loaded_.find(name);
    if (it == loaded_.end() || !it->second) return false;
    return engine::Audio::Of(world()).Play(it->second, settings->effectsVolume * volume) != 0;
}

// A car without an input does not count as the player's, so its events stay silent, apart from the
// crash.
bool GameSounds::IsPlayers(CarController& car) {
    ICarInput* input = car.input.get();
    return input && !input->BotInput();
}

void GameSounds::OnCarAiming(CarController& car) {
    if (IsPlayers(car)) PlayEffect("aim_stretch");
}
void GameSounds::OnCarFlicked(CarController& car) {
    if (IsPlayers(car)) PlayEffect("flick");
}
void GameSounds::OnCarLanded(CarController& car) {
    if (IsPlayers(car)) PlayEffect("landing");
}
void GameSounds::OnCheckpointPassed(CarController& car) {
    if (IsPlayers(car)) PlayEffect("checkpoint");
}
void GameSounds::OnFinishEnter(CarController& car) {
    if (IsPlayers(car)) PlayEffect("finish");
}
void GameSounds::OnCarDestroyed(CarController& car) {
    // Crashes are heard for every car, the others' scaled by botCrashVolume. Without settings the
    // factor is 1, but loaded_ is then empty and nothing plays.
    PlayEffect("crash", IsPlayers(car) || !settings ? 1.0f : settings->botCrashVolume);
}
void GameSounds::OnSkinUnlocked(const engine::AssetRef<SkinData>&) {
    PlayEffect("skin_unlocked");
}
void GameSounds::OnButtonClicked(engine::ui::Button&) {
    PlayEffect("click");
}

// Pauses the whole mixer, so music_ stays valid and nothing has to be restarted here.
void GameSounds::OnApplicationPause(bool paused) {
    engine::Audio::Of(world()).mixer().SetPaused(paused);
}
