#pragma once
// What the level-completed screen shows of the skin being earned: the bar's fraction before and
// after this win (1 after when the win unlocked it), the wins that makes of the wins it takes,
// and the skin itself.

#include "engine/core/asset.hpp"
#include "game/progress/skin_data.hpp"

struct LevelCompletedData {
    float oldSkinProgress = 0.0f;
    float currentSkinProgress = 0.0f;
    engine::AssetRef<SkinData> skin;
    // 0 needed: nothing to earn, and no count is shown.
    int points = 0;
    int pointsNeeded = 0;
};
