#include "game/analytics/level_report.hpp"

#include <cmath>

namespace CustomAnalytics {

LevelReport LevelReport::At(int levelId, int levelsInList, int levelCount) {
    const int n = levelsInList < 1 ? 1 : levelsInList;
    // A damaged record could hold a negative id; it plays the first level, as the loader does.
    const int id = levelId < 0 ? 0 : levelId;
    LevelReport r;
    r.levelNumber = id % n + 1;
    r.levelName = "level_" + std::to_string(r.levelNumber);
    r.levelCount = levelCount;
    r.levelLoop = id / n + 1;
    return r;
}

float LevelReport::WholeSeconds(double seconds) {
    return static_cast<float>(std::trunc(seconds));
}

}  // namespace CustomAnalytics
