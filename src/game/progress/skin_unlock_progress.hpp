#pragma once
// What one win added towards the skin being earned, for the level-completed screen to fill up.

#include "engine/core/asset.hpp"

class SkinData;

struct SkinUnlockProgress {
    // The skin the points went to; null when there is nothing left to earn.
    engine::AssetRef<SkinData> skin;
    // Fractions of the way, 0 to 1, before and after; exactly 1 when this win unlocked it.
    float oldProgress = 0.0f;
    float progress = 0.0f;
    // Wins after this one counted towards it, and the wins it takes (0 with nothing to earn).
    int points = 0;
    int pointsNeeded = 0;
};
