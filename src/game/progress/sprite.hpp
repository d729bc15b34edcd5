#pragma once
// A picture for the screens, such as a skin's icon: an image file under the assets folder.
//
//   {"type": "Sprite", "texture": "skins/icons/red.png"}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"

class Sprite : public engine::Asset {
public:
    std::string texture;

    template <class V>
    void Reflect(V& v) {
        v.Field("texture", texture);
    }
};
