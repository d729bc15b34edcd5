#include "game/analytics/analytics_listeners_compact.hpp"

namespace CustomAnalytics {

void AnalyticsListenersCompact::AddListener(std::shared_ptr<IAnalyticsListener> listener) {
    if (listener) analyticsListeners.push_back(std::move(listener));
}

void AnalyticsListenersCompact::OnAdAvailabilityCheck(const std::string& adType,
                                                      const std::string& placement,
                                                      const std::string& result, bool connection) {
    for (const auto& l : analyticsListeners)
        l->OnAdAvailabilityCheck(adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnVideoAdStared(const std::string& adType,
                                                const std::string& placement,
                                                const std::string& result, bool connection) {
    for (const auto& l : analyticsListeners)
        l->OnVideoAdStared(adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnVideoAdWatched(const std::string& adType,
                                                 const std::string& placement,
                                                 const std::string& result, bool connection) {
    for (const auto& l : analyticsListeners)
        l->OnVideoAdWatched(adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnLevelStart(int levelNumber, const std::string& levelName,
                                             int levelCount, const std::string& levelDiff,
                                             int levelLoop, bool levelRandom,
                                             const std::string& levelType,
                                             const std::string& gameMode) {
    for (const auto& l : analyticsListeners)
        l->OnLevelStart(levelNumber, levelName, levelCount, levelDiff, levelLoop, levelRandom,
                        levelType, gameMode);
}

void AnalyticsListenersCompact::OnLevelFinished(
    int levelNumber, const std::string& levelName, int levelCount, const std::string& levelDiff,
    int levelLoop, bool levelRandom, const std::string& levelType, const std::string& gameMode,
    const std::string& result, float time, float progress, int continuity) {
    for (const auto& l : analyticsListeners)
        l->OnLevelFinished(levelNumber, levelName, levelCount, levelDiff, levelLoop, levelRandom,
                           levelType, gameMode, result, time, progress, continuity);
}

void AnalyticsListenersCompact::OnStatisticsUpgrade(const std::string& statistics) {
    for (const auto& l : analyticsListeners)
        l->OnStatisticsUpgrade(statistics);
}

}  // namespace CustomAnalytics
