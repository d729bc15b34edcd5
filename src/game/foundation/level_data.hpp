#pragma once
// One entry of the level list: the level's scene, named by its path under the assets folder.
//
//   {"LevelScene": "scenes/sandbox.json"}

#include <string>

#include "engine/core/reflect.hpp"

struct LevelData {
    std::string LevelScene;

    template <class V>
    void Reflect(V& v) {
        v.Field("LevelScene", LevelScene);
    }
};
