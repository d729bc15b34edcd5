/*
 * Implements the listener interface by repeating each report on a list of other listeners. Every
 * override hands Each a pointer to the interface method of the same name together with its
 * arguments, and Each walks the list. Since the group is itself an IAnalyticsListener, its caller
 * needs no knowledge of how many members it has; with an empty list a report does nothing.
 */
#include "game/analytics/analytics_listeners_compact.hpp"

namespace CustomAnalytics {

using L = IAnalyticsListener;

void AnalyticsListenersCompact::AddListener(std::shared_ptr<IAnalyticsListener> listener) {
    // Null is filtered here because Each dereferences every entry without a check.
    if (listener) analyticsListeners.push_back(std::move(listener));
}

void AnalyticsListenersCompact::OnAdAvailabilityCheck(const std::string& adType,
                                                      const std::string& placement,
                                                      const std::string& result, bool connection) {
    // A call through a pointer to a virtual method still dispatches on the object, so each member
    // runs its own override.
    Each(&L::OnAdAvailabilityCheck, adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnVideoAdStared(const std::string& adType,
                                                const std::string& placement,
                                                const std::string& result, bool connection) {
    Each(&L::OnVideoAdStared, adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnVideoAdWatched(const std::string& adType,
                                                 const std::string& placement,
                                                 const std::string& result, bool connection) {
    Each(&L::OnVideoAdWatched, adType, placement, result, connection);
}

void AnalyticsListenersCompact::OnLevelStart(int levelNumber, const std::string& levelName,
                                             int levelCount, const std::string& levelDiff,
                                             int levelLoop, bool levelRandom,
                                             const std::string& levelType,
                                             const std::string& gameMode) {
    // Each takes the arguments by const reference and moves none of them, so a later member
    // receives the same values as the first.
    Each(&L::OnLevelStart, levelNumber, levelName, levelCount, levelDiff, levelLoop, levelRandom,
         levelType, gameMode);
}

void AnalyticsListenersCompact::OnLevelFinished(
    int levelNumber, const std::string& levelName, int levelCount, const std::string& levelDiff,
    int levelLoop, bool levelRandom, const std::string& levelType, const std::string& gameMode,
    const std::string& result, float time, float progress, int continuity) {
    // The method pointer must match the override's own name: the start and finish signatures
    // differ, but the three advert reports have identical ones, and a mix-up among those would
    // compile.
    Each(&L::OnLevelFinished, levelNumber, levelName, levelCount, levelDiff, levelLoop, levelRandom,
         levelType, gameMode, result, time, progress, continuity);
}

void AnalyticsListenersCompact::OnStatisticsUpgrade(const std::string& statistics) {
    Each(&L::OnStatisticsUpgrade, statistics);
}

}  // namespace CustomAnalytics
