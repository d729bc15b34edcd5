#pragma once
// The scene's directional light: it shines along its object's forward. The ambient colour lights
// every lit surface from all sides. The first enabled light is the one used.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("intensity", intensity);
        v.Field("ambientColor", ambientColor);
    }
};

}  // namespace engine
