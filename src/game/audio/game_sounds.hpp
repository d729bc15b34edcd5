#pragma once
// The game's sound: effects on the race's and the menus' events and the music loop, both
// following the player record's `sound` and `music` switches. Which file plays for which event
// and how loud comes from GameSoundsSettings. Made on first use and kept across scene
// loads; with no audio device it plays into nothing.
//
//   GameSounds::instance();                      // the app, once the first scene is loaded
//   GameSounds::instance()->PlayEffect("click");

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/audio/game_sounds_settings.hpp"
#include "game/foundation/singleton.hpp"

class CarController;
class SkinData;

namespace engine::ui {
class Button;
}

class GameSounds : public Singleton<GameSounds> {
public:
    // Loaded on Awake; without it the game is silent.
    engine::AssetRef<GameSoundsSettings> settings;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Starts or stops the music when its switch has changed.
    void Update() override;
    void OnDestroy() override;
    // The app off the screen (in the background, under a full-screen advert): the game is quiet
    // until it is back, and every sound goes on from where it was.
    void OnApplicationPause(bool paused) override;

    // Plays the named effect when the sound switch is on; false when nothing was played.
    bool PlayEffect(const std::string& name, float volume = 1.0f);
    bool musicPlaying() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("settings", settings);
    }

private:
    void UpdateMusic();
    static bool IsPlayers(CarController& car);

    void OnCarAiming(CarController& car);
    void OnCarFlicked(CarController& car);
    void OnCarLanded(CarController& car);
    void OnCheckpointPassed(CarController& car);
    void OnFinishEnter(CarController& car);
    void OnCarDestroyed(CarController& car);
    void OnSkinUnlocked(const engine::AssetRef<SkinData>& skin);
    void OnButtonClicked(engine::ui::Button& button);

    std::map<std::string, std::shared_ptr<const engine::AudioClip>> loaded_;
    engine::Mixer::VoiceId music_ = 0;
};
