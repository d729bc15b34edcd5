/*
 * Turns static calls into calls on one shared listener, which Listener() obtains from the factory
 * when the first report arrives. The reports add no logic: each passes its arguments on in the
 * same order and returns once the listener's method has returned.
 */
#include "game/analytics/analytics_controller.hpp"

#include "game/analytics/analytics_listener_factory.hpp"

namespace CustomAnalytics {

// Empty until Listener() fills it. Nothing here resets it, so the same object serves every later
// report until static destruction at exit.
std::unique_ptr<IAnalyticsListener> AnalyticsController::listener;

IAnalyticsListener& AnalyticsController::Listener() {
    // Built on demand rather than during static initialisation, so it does not depend on the order
    // in which other statics are set up. The dereference that follows relies on Create never
    // returning null.
    if (!listener) listener = AnalyticsListenerFactory::Create();
    return *listener;
}

void AnalyticsController::OnAdAvailabilityCheck(const std::string& adType,
                                                const std::string& placement,
                                                const std::string& result, bool connection) {
    Listener().OnAdAvailabilityCheck(adType, placement, result, connection);
}

void AnalyticsController::OnVideoAdStared(const std::string& adType, const std::string& placement,
                                          const std::string& result, bool connection) {
    Listener().OnVideoAdStared(adType, placement, result, connection);
}

void AnalyticsController::OnVideoAdWatched(const std::string& adType, const std::string& placement,
                                           const std::string& result, bool connection) {
    Listener().OnVideoAdWatched(adType, placement, result, connection);
}

void AnalyticsController::OnLevelStart(int levelNumber, const std::string& levelName,
                                       int levelCount, const std::string& levelDiff, int levelLoop,
                                       bool levelRandom, const std::string& levelType,
                                       const std::string& gameMode) {
    Listener().OnLevelStart(levelNumber, levelName, levelCount, levelDiff, levelLoop, levelRandom,
                            levelType, gameMode);
}

void AnalyticsController::OnLevelFinished(int levelNumber, const std::string& levelName,
                                          int levelCount, const std::string& levelDiff,
                                          int levelLoop, bool levelRandom,
                                          const std::string& levelType, const std::string& gameMode,
                                          const std::string& result, float time, float progress,
                                          int continuity) {
    // Several of the twelve arguments share a type (levelDiff, levelType, gameMode and result are
    // all strings), so a swapped pair would still compile and be reported under the wrong keys.
    Listener().OnLevelFinished(levelNumber, levelName, levelCount, levelDiff, levelLoop,
                               levelRandom, levelType, gameMode, result, time, progress,
                               continuity);
}

void AnalyticsController::OnStatisticsUpgrade(const std::string& statistics) {
    Listener().OnStatisticsUpgrade(statistics);
}

}  // namespace CustomAnalytics
