/*
 * Defines the interface through which level and advert reports reach an analytics service or a
 * group of them. Every report returns void, so a caller gets no sign of whether an event was
 * delivered.
 */
#pragma once
// What the game reports about levels and adverts. The fan-out hands every event to each
// listener of an analytics service; callers never see which services exist.

#include <string>

namespace CustomAnalytics {

class IAnalyticsListener {
public:
    // Needed because AnalyticsController owns its listener through a pointer to this interface and
    // destroys it that way.
    virtual ~IAnalyticsListener() = default;

    virtual void OnAdAvailabilityCheck(const std::string& adType, const std::string& placement,
                                       const std::string& result, bool connection) = 0;
    virtual void OnVideoAdStared(const std::string& adType, const std::string& placement,
                                 const std::string& result, bool connection) = 0;
    virtual void OnVideoAdWatched(const std::string& adType, const std::string& placement,
                                  const std::string& result, bool connection) = 0;
    // LevelReport::At works out the level values: with 5 levels in the list and levelId 7,
    // levelNumber is 7 % 5 + 1 = 3, levelName "level_3" and levelLoop 7 / 5 + 1 = 2.
    virtual void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount,
                              const std::string& levelDiff, int levelLoop, bool levelRandom,
                              const std::string& levelType, const std::string& gameMode) = 0;
    virtual void OnLevelFinished(int levelNumber, const std::string& levelName, int levelCount,
                                 const std::string& levelDiff, int levelLoop, bool levelRandom,
                                 const std::string& levelType, const std::string& gameMode,
                                 const std::string& result, float time, float progress,
                                 int continuity) = 0;
    virtual void OnStatisticsUpgrade(const std::string& statistics) = 0;
};

}  // namespace CustomAnalytics
