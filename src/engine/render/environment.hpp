#pragma once
// The world around a scene's track: the sky, fading from `skyColor` overhead to `horizonColor`
// at the horizon, drawn behind everything; distance fog that fades far things into the horizon's
// colour; and an endless sea below the track, so that a car falling off falls towards something.
// The first enabled one is used; without one the camera's background colour fills the screen.
//
//   {"type": "Environment", "skyColor": [0.35, 0.62, 0.95], "horizonColor": [0.85, 0.92, 0.98],
//    "fog": {"start": 60, "end": 240},
//    "water": {"height": -8, "color": [0.2, 0.62, 0.78], "deepColor": [0.08, 0.35, 0.55]}}

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

// Distances from the camera: clear up to `start`, the horizon's colour from `end` on.
struct FogSettings {
    bool enabled = true;
    float start = 60.0f;
    float end = 240.0f;

    std::string Check() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("enabled", enabled);
        v.Field("start", start);
        v.Field("end", end);
    }
};

// A flat sea at `height` with slow waves of light and dark, reaching to the horizon.
struct WaterSettings {
    bool enabled = true;
    float height = -8.0f;
    Color color{0.22f, 0.64f, 0.8f, 1.0f};       // the crests, near
    Color deepColor{0.07f, 0.36f, 0.58f, 1.0f};  // the troughs
    float waveScale = 6.0f;                      // metres from one crest to the next
    float waveSpeed = 0.6f;                      // metres a second

    std::string Check() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("enabled", enabled);
        v.Field("height", height);
        v.Field("color", color);
        v.Field("deepColor", deepColor);
        v.Field("waveScale", waveScale);
        v.Field("waveSpeed", waveSpeed);
    }
};

class Environment : public Component {
public:
    Color skyColor{0.36f, 0.62f, 0.94f, 1.0f};
    Color horizonColor{0.84f, 0.92f, 0.98f, 1.0f};
    FogSettings fog;
    WaterSettings water;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("skyColor", skyColor);
        v.Field("horizonColor", horizonColor);
        v.Field("fog", fog);
        v.Field("water", water);
    }
};

}  // namespace engine
