#pragma once
// The one entry point for analytics: every event goes, unchanged, to the listener the factory
// made on first use (the social network's and the metrics SDK's, in that order).
//
//   CustomAnalytics::AnalyticsController::OnLevelStart(3, "level_3", 8, "normal", 2, false,
//                                                      "normal", "classic");

#include <memory>
#include <string>

#include "game/analytics/i_analytics_listener.hpp"

namespace CustomAnalytics {

class AnalyticsController {
public:
    static void OnAdAvailabilityCheck(const std::string& adType, const std::string& placement,
                                      const std::string& result, bool connection);
    static void OnVideoAdStared(const std::string& adType, const std::string& placement,
                                const std::string& result, bool connection);
    static void OnVideoAdWatched(const std::string& adType, const std::string& placement,
                                 const std::string& result, bool connection);
    static void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount,
                             const std::string& levelDiff, int levelLoop, bool levelRandom,
                             const std::string& levelType, const std::string& gameMode);
    static void OnLevelFinished(int levelNumber, const std::string& levelName, int levelCount,
                                const std::string& levelDiff, int levelLoop, bool levelRandom,
                                const std::string& levelType, const std::string& gameMode,
                                const std::string& result, float time, float progress,
                                int continuity);
    static void OnStatisticsUpgrade(const std::string& statistics);

    // The listener, made on first use.
    static IAnalyticsListener& Listener();

private:
    static std::unique_ptr<IAnalyticsListener> listener;
};

}  // namespace CustomAnalytics
