#pragma once
// How long the autopilot may take over a level in a `--levels` run, and how long it looks at
// the completed screen before pressing on, as a person would.
//
//   {"type": "AutoplaySettings", "levelTimeLimit": 90,
//    "resultSettle": 1.8, "resultRetry": 2}

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

namespace app {

class AutoplaySettings : public engine::Asset {
public:
    static constexpr const char* kPath = "settings/autoplay.json";

    // Seconds of game time from a level's start; a level not won by then fails the run.
    float levelTimeLimit = 90.0f;
    // Seconds the completed screen is shown before next level is pressed, and between tries.
    float resultSettle = 1.8f;
    float resultRetry = 2.0f;

    template <class V>
    void Reflect(V& v) {
        v.Field("levelTimeLimit", levelTimeLimit);
        v.Field("resultSettle", resultSettle);
        v.Field("resultRetry", resultRetry);
    }
};

}  // namespace app
