#pragma once
// How the race treats its cars (assets/settings/race.json).

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

class RaceSettings : public engine::Asset {
public:
    static constexpr const char* kPath = "settings/race.json";

    // Seconds of game time during which traps spare a car brought back at its spawn point, or
    // until it is first flicked: one that comes back inside a hammer's or a pusher's reach is
    // not wrecked again the moment it appears. 0 spares nothing.
    float respawnGrace = 1.5f;
    // Seconds of game time the failed panel is seen before the interstitial after a loss of the
    // player's car; the car brought back takes no input before then.
    float lossAdvertDelay = 0.8f;

    std::string KindName() const override { return "RaceSettings"; }

    template <class V>
    void Reflect(V& v) {
        v.Field("respawnGrace", respawnGrace);
        v.Field("lossAdvertDelay", lossAdvertDelay);
    }
};
