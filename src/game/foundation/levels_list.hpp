#pragma once
// The level scenes in play order. The player's progress (levels won so far) keeps growing past
// the end of the list, which then starts over from its first level, forever.
//
//   {"type": "LevelsList", "Levels": [{"LevelScene": "scenes/sandbox.json"}]}

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/foundation/level_data.hpp"

class LevelsList : public engine::Asset {
public:
    // Must hold at least one level.
    std::vector<LevelData> Levels;

    const std::vector<LevelData>& GetLevels() const { return Levels; }
    // The level played after `levelId` wins; an empty entry, logged, when the list is empty.
    LevelData GetLevel(int levelId) const;
    // 1-based position of that level in the list.
    int LevelIndex(int levelId) const;
    // 1-based pass through the list.
    int LevelLoop(int levelId) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("Levels", Levels);
    }
};
