#pragma once
// The scene's directional light: it shines along its object's forward. Ambient light comes from
// the sky above (`ambientColor`) and the ground below (`groundColor`), blended by which way a
// surface faces, so the underside of a car is not the flat colour of its roof. The light casts
// real shadows from a depth map fitted to what the camera sees near it. The first enabled light
// is the one used.
//
//   {"type": "Light", "intensity": 0.95, "ambientColor": [0.62, 0.7, 0.85],
//    "groundColor": [0.42, 0.38, 0.33],
//    "shadows": {"enabled": true, "mapSize": 1024, "distance": 45, "depthBias": 0.0015,
//                "normalBias": 0.04}}

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

// How the light's shadow map is made. A phone's budget: one depth texture, `mapSize` pixels
// square, spread over `distance` metres of what the camera sees in front of it.
struct ShadowSettings {
    bool enabled = false;  // a scene asks for them: they cost a second pass
    int mapSize = 1024;
    float distance = 45.0f;  // from the camera; nothing further casts or takes a shadow
    // How far each surface is moved towards the light before its depth is compared (depth units
    // of the map, 0..1) and along its normal (metres): enough to keep lit faces free of acne,
    // little enough that shadows still touch the things that cast them.
    float depthBias = 0.0015f;
    float normalBias = 0.04f;

    static constexpr int kSmallestMap = 256;
    static constexpr int kLargestMap = 4096;

    // Empty when the values work together; otherwise what is wrong, for the load error.
    std::string Check() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("enabled", enabled);
        v.Field("mapSize", mapSize);
        v.Field("distance", distance);
        v.Field("depthBias", depthBias);
        v.Field("normalBias", normalBias);
    }
};

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};  // from the sky, on faces turned up
    Color groundColor{0.42f, 0.45f, 0.52f, 1.0f};   // from the ground, on faces turned down
    ShadowSettings shadows;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("intensity", intensity);
        v.Field("ambientColor", ambientColor);
        v.Field("groundColor", groundColor);
        v.Field("shadows", shadows);
    }
};

}  // namespace engine
