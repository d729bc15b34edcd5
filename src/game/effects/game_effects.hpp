#pragma once
// The race's little rewards for the eye: a burst and a screen shake on a crash, dust on landing,
// a speed streak behind a strong flick and confetti when the player finishes, all from the hub's
// events. What is spawned comes from GameEffectsSettings. The effects only look: they hold no
// colliders and draw no numbers from the game's random source, so a seeded run plays the same.
//
//   {"type": "GameEffects", "settings": "settings/effects.json"}

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "game/effects/game_effects_settings.hpp"

class CarController;

class GameEffects : public engine::Behaviour {
public:
    engine::AssetRef<GameEffectsSettings> settings;

    void OnEnable() override;
    void OnDisable() override;

    // The object spawned for an effect, or null when none was.
    engine::GameObject* Spawn(const EffectSpawn& effect, CarController& car);

    template <class V>
    void Reflect(V& v) {
        v.Field("settings", settings);
    }

private:
    static bool IsPlayers(CarController& car);
    void OnCarDestroyed(CarController& car);
    void OnCarLanded(CarController& car);
    void OnCarFlicked(CarController& car);
    void OnFinishEnter(CarController& car);
};
