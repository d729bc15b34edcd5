#pragma once
// Hands every event to each member listener in the order they were added, synchronously.

#include <memory>
#include <vector>

#include "game/analytics/i_analytics_listener.hpp"

namespace CustomAnalytics {

class AnalyticsListenersCompact : public IAnalyticsListener {
public:
    // A null listener is ignored; the same listener added twice is called twice.
    void AddListener(std::shared_ptr<IAnalyticsListener> listener);
    size_t Count() const { return analyticsListeners.size(); }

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

private:
    // Calls `report` on every member with the same arguments.
    template <class... Params, class... Args>
    void Each(void (IAnalyticsListener::*report)(Params...), const Args&... args) {
        for (const auto& l : analyticsListeners)
            ((*l).*report)(args...);
    }

    std::vector<std::shared_ptr<IAnalyticsListener>> analyticsListeners;
};

}  // namespace CustomAnalytics
