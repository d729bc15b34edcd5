#include "game/analytics/social_analytics_listener.hpp"

#include "sdk/social/social.hpp"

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

// Dropped without a trace while the SDK has not started.
void Log(const char* name, sdk::EventParams params) {
    sdk::social::Social* social = sdk::social::Social::SharedInstance();
    if (!social || !social->IsInitialized()) return;
    social->LogAppEvent(name, std::move(params));
}

}  // namespace

void SocialAnalyticsListener::OnAdAvailabilityCheck(const std::string& adType,
                                                    const std::string& placement,
                                                    const std::string& result, bool connection) {
    Log("video_ads_available", AdParams(adType, placement, result, connection));
}

void SocialAnalyticsListener::OnVideoAdStared(const std::string& adType,
                                              const std::string& placement,
                                              const std::string& result, bool connection) {
    Log("video_ads_started", AdParams(adType, placement, result, connection));
}

void SocialAnalyticsListener::OnVideoAdWatched(const std::string& adType,
                                               const std::string& placement,
                                               const std::string& result, bool connection) {
    Log("video_ads_watch", AdParams(adType, placement, result, connection));
}

void SocialAnalyticsListener::OnLevelStart(int, const std::string&, int levelCount,
                                           const std::string&, int, bool, const std::string&,
                                           const std::string&) {
    Log("level_start", sdk::EventParams{}.Add("LevelId", levelCount));
}

void SocialAnalyticsListener::OnLevelFinished(int, const std::string&, int levelCount,
                                              const std::string&, int, bool, const std::string&,
                                              const std::string&, const std::string&, float, float,
                                              int) {
    Log("level_finish", sdk::EventParams{}.Add("LevelId", levelCount));
}

void SocialAnalyticsListener::OnStatisticsUpgrade(const std::string& statistics) {
    Log("statistics_upgrade", sdk::EventParams{}.Add("statistics", statistics));
}

}  // namespace CustomAnalytics
