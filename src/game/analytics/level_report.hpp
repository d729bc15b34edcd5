#pragma once
// The values a level's start and finish report, worked out from the player record and the level
// list as the race starts; the finish repeats them.
//
//   LevelReport r = LevelReport::At(playerData.levelId, levels.Count(), playerData.levelCount);
//   AnalyticsController::OnLevelStart(r.levelNumber, r.levelName, r.levelCount, r.levelDiff,
//                                     r.levelLoop, r.levelRandom, r.levelType, r.gameMode);

#include <string>

namespace CustomAnalytics {

struct LevelReport {
    int levelNumber = 1;
    std::string levelName = "level_1";
    int levelCount = 0;
    std::string levelDiff = "normal";
    int levelLoop = 1;
    bool levelRandom = false;
    std::string levelType = "normal";
    std::string gameMode = "classic";

    // `levelId`: levels won so far; `levelsInList`: levels in the list (fewer than one counts as
    // one, so an empty list reports the first level rather than dividing by zero);
    // `levelCount`: levels started, the one starting included.
    static LevelReport At(int levelId, int levelsInList, int levelCount);
    // The finish's time: seconds since the race started, cut to a whole number.
    static float WholeSeconds(double seconds);
};

}  // namespace CustomAnalytics
