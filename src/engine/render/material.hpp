#pragma once
// How a surface looks: a colour (its alpha too), an optional texture under the assets folder, lit
// by the scene's light or not, opaque or blended. Shared, never copied: everything drawn with one
// material file draws with the one object, and opaque draws are grouped by it.
//
//   {"type": "Material", "color": "#d83a2e", "texture": "textures/dust.png", "lit": true,
//    "transparent": false}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

class Material : public Asset {
public:
    Color color;
    // Path of an image under the assets folder; empty for a plain colour.
    std::string texture;
    bool lit = true;
    // Blended over what lies behind it and drawn after the opaque objects, back to front.
    bool transparent = false;

    std::string KindName() const override { return "Material"; }

    template <class V>
    void Reflect(V& v) {
        v.Field("color", color);
        v.Field("texture", texture);
        v.Field("lit", lit);
        v.Field("transparent", transparent);
    }
};

}  // namespace engine
