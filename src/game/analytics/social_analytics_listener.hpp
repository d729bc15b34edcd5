#pragma once
// Logs the events as app events of the social network, only once its SDK has started; events
// before that are dropped, not queued. Level events carry the count of started levels only.
#include "game/analytics/analytics_event_listener.hpp"

namespace CustomAnalytics {

class SocialAnalyticsListener : public AnalyticsEventListener {
public:
    void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount,
                      const std::string& levelDiff, int levelLoop, bool levelRandom,
                      const std::string& levelType, const std::string& gameMode) override;
    void OnLevelFinished(int levelNumber, const std::string& levelName, int levelCount,
                         const std::string& levelDiff, int levelLoop, bool levelRandom,
                         const std::string& levelType, const std::string& gameMode,
                         const std::string& result, float time, float progress,
                         int continuity) override;

protected:
    void Send(const char* name, sdk::EventParams params) override;
};

}  // namespace CustomAnalytics
