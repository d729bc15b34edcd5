#pragma once
// What the race's moments look like (assets/settings/effects.json): the effect prefab for each,
// how long it lives, and the screen shake of the player's crash. An empty prefab shows nothing.

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"

// One effect: a prefab spawned at the car and removed after `lifetime` seconds.
struct EffectSpawn {
    engine::AssetRef<engine::Prefab> prefab;
    float lifetime = 2.0f;
    // Spawned as a child of the car, so it travels with it.
    bool attach = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("prefab", prefab);
        v.Field("lifetime", lifetime);
        v.Field("attach", attach);
    }
};

class GameEffectsSettings : public engine::Asset {
public:
    static constexpr const char* kPath = "settings/effects.json";

    EffectSpawn crash;
    // The player's crash shakes the camera by up to this much, dying away.
    float crashShake = 0.3f;
    float crashShakeSeconds = 0.4f;
    EffectSpawn landing;
    EffectSpawn flickStreak;
    // A flick of at least this strength (0..1) leaves a speed streak.
    float strongFlick = 0.7f;
    EffectSpawn finish;
    // Whether bots get the crash, landing and streak effects too.
    bool botEffects = true;

    std::string KindName() const override { return "GameEffectsSettings"; }

    template <class V>
    void Reflect(V& v) {
        v.Field("crash", crash);
        v.Field("crashShake", crashShake);
        v.Field("crashShakeSeconds", crashShakeSeconds);
        v.Field("landing", landing);
        v.Field("flickStreak", flickStreak);
        v.Field("strongFlick", strongFlick);
        v.Field("finish", finish);
        v.Field("botEffects", botEffects);
    }
};
