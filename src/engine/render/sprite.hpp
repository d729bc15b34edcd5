#pragma once
// A picture for the screens, such as a skin's icon or a button's face: an image file under the
// assets folder.
//
//   {"type": "Sprite", "texture": "skins/icons/red.png"}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

class Sprite : public Asset {
public:
    std::string texture;

    std::string KindName() const override { return "Sprite"; }

    template <class V>
    void Reflect(V& v) {
        v.Field("texture", texture);
    }
};

}  // namespace engine
