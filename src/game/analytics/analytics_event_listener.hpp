#pragma once
// A listener for an SDK that takes named events with parameters: each report becomes one event,
// its parameters built here once for every such SDK, and the SDK's own listener only says how an
// event is sent (and, where its events differ, overrides that report).
#include "game/analytics/i_analytics_listener.hpp"
#include "sdk/events/event_params.hpp"

namespace CustomAnalytics {

class AnalyticsEventListener : public IAnalyticsListener {
public:
    void OnAdAvailabilityCheck(const std::string& adType, const std::string& placement,
                               const std::string& result, bool connection) override;
    void OnVideoAdStared(const std::string& adType, const std::string& placement,
                         const std::string& result, bool connection) override;
    void OnVideoAdWatched(const std::string& adType, const std::string& placement,
                          const std::string& result, bool connection) override;
    void OnLevelStart(int levelNumber, const std::string& levelName, int levelCount,
                      const std::string& levelDiff, int levelLoop, bool levelRandom,
                      const std::string& levelType, const std::string& gameMode) override;
    void OnLevelFinished(int levelNumber, const std::string& levelName, int levelCount,
                         const std::string& levelDiff, int levelLoop, bool levelRandom,
                         const std::string& levelType, const std::string& gameMode,
                         const std::string& result, float time, float progress,
                         int continuity) override;
    void OnStatisticsUpgrade(const std::string& statistics) override;

    // The parameters of the advert events, in the order sent.
    static sdk::EventParams AdParams(const std::string& adType, const std::string& placement,
                                     const std::string& result, bool connection);
    // The parameters a level's start reports; its finish adds its result after them.
    static sdk::EventParams LevelParams(int levelNumber, const std::string& levelName,
                                        int levelCount, const std::string& levelDiff, int levelLoop,
                                        bool levelRandom, const std::string& levelType,
                                        const std::string& gameMode);

protected:
    virtual void Send(const char* name, sdk::EventParams params) = 0;
};

}  // namespace CustomAnalytics
