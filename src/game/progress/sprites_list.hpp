/*
 * Groups sprite references into one asset, so that other data can refer to the whole set at once.
 */
#pragma once
// A plain authored list of pictures.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/sprite.hpp"

class SpritesList : public engine::Asset {
public:
    std::vector<engine::AssetRef<Sprite>> sprites;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprites", sprites);
    }
};
