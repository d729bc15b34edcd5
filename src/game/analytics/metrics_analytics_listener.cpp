#include "game/analytics/metrics_analytics_listener.hpp"

#include "sdk/metrics/metrics.hpp"

namespace CustomAnalytics {

namespace {

sdk::EventParams AdParams(const std::string& adType, const std::string& placement,
                          const std::string& result, bool connection) {
    return sdk::EventParams{}
        .Add("ad_type", adType)
        .Add("placement", placement)
        .Add("result", result)
        .Add("connection", connection);
}

sdk::EventParams LevelParams(int levelNumber, const std::string& levelName, int levelCount,
                             const std::string& levelDiff, int levelLoop, bool levelRandom,
                             const std::string& levelType, const std::string& gameMode) {
    return sdk::EventParams{}
        .Add("level_number", levelNumber)
        .Add("level_name", levelName)
        .Add("level_count", levelCount)
        .Add("level_diff", levelDiff)
        .Add("level_loop", levelLoop)
        .Add("level_random", levelRandom)
        .Add("level_type", levelType)
        .Add("game_mode", gameMode);
}

void Send(const char* name, sdk::EventParams params) {
    sdk::metrics::Metrics* metrics = sdk::metrics::Metrics::SharedInstance();
    if (!metrics) return;
    metrics->ReportEvent(name, std::move(params));
    metrics->SendEventsBuffer();
}

}  // namespace

void MetricsAnalyticsListener::OnAdAvailabilityCheck(const std::string& adType,
                                                     const std::string& placement,
                                                     const std::string& result, bool connection) {
    Send("video_ads_available", AdParams(adType, placement, result, connection));
}

void MetricsAnalyticsListener::OnVideoAdStared(const std::string& adType,
                                               const std::string& placement,
                                               const std::string& result, bool connection) {
    Send("video_ads_started", AdParams(adType, placement, result, connection));
}

void MetricsAnalyticsListener::OnVideoAdWatched(const std::string& adType,
                                                const std::string& placement,
                                                const std::string& result, bool connection) {
    Send("video_ads_watch", AdParams(adType, placement, result, connection));
}

void MetricsAnalyticsListener::OnLevelStart(int levelNumber, const std::string& levelName,
                                            int levelCount, const std::string& levelDiff,
                                            int levelLoop, bool levelRandom,
                                            const std::string& levelType,
                                            const std::string& gameMode) {
    Send("level_start", LevelParams(levelNumber, levelName, levelCount, levelDiff, levelLoop,
                                    levelRandom, levelType, gameMode));
}

void MetricsAnalyticsListener::OnLevelFinished(
    int levelNumber, const std::string& levelName, int levelCount, const std::string& levelDiff,
    int levelLoop, bool levelRandom, const std::string& levelType, const std::string& gameMode,
    const std::string& result, float time, float progress, int continuity) {
    sdk::EventParams params = LevelParams(levelNumber, levelName, levelCount, levelDiff, levelLoop,
                                          levelRandom, levelType, gameMode);
    params.Add("result", result)
        .Add("time", time)
        .Add("progress", progress)
        .Add("continue", continuity);
    Send("level_finish", std::move(params));
}

void MetricsAnalyticsListener::OnStatisticsUpgrade(const std::string& statistics) {
    Send("statistics_upgrade", sdk::EventParams{}.Add("statistics", statistics));
}

}  // namespace CustomAnalytics
