#pragma once
// The look of a car body: for now a colour (and an optional texture under the assets folder).
// Shared, never copied: every car in one skin draws with the one material of that skin.
//
//   {"type": "Material", "color": "#d83a2e"}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

class Material : public engine::Asset {
public:
    engine::Color color;
    // Path of an image under the assets folder; empty for a plain colour.
    std::string texture;

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("texture", texture);
    }
};
