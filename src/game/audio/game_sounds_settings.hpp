#pragma once
// Which sound file plays for which of the game's events, and how loud
// (assets/settings/sounds.json). Files are paths under the assets folder; an empty one is
// silent.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/asset.hpp"

class GameSoundsSettings : public engine::Asset {
public:
    static constexpr const char* kPath = "settings/sounds.json";

    float effectsVolume = 0.8f;
    float musicVolume = 0.4f;
    // The bots' crashes, quieter than the player's own.
    float botCrashVolume = 0.35f;

    std::string aim_stretch;
    std::string flick;
    std::string landing;
    std::string crash;
    std::string checkpoint;
    std::string finish;
    std::string click;
    std::string skin_unlocked;
    // The loop.
    std::string music;

    // Effect name and file, the music last.
    std::vector<std::pair<std::string, std::string>> Files() const {
        return {{"aim_stretch", aim_stretch},
                {"flick", flick},
                {"landing", landing},
                {"crash", crash},
                {"checkpoint", checkpoint},
                {"finish", finish},
                {"click", click},
                {"skin_unlocked", skin_unlocked},
                {"music", music}};
    }

    template <class V>
    void Reflect(V& v) {
        v.Field("effectsVolume", effectsVolume);
        v.Field("musicVolume", musicVolume);
        v.Field("botCrashVolume", botCrashVolume);
        v.Field("aim_stretch", aim_stretch);
        v.Field("flick", flick);
        v.Field("landing", landing);
        v.Field("crash", crash);
        v.Field("checkpoint", checkpoint);
        v.Field("finish", finish);
        v.Field("click", click);
        v.Field("skin_unlocked", skin_unlocked);
        v.Field("music", music);
    }
};
