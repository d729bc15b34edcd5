/*
 * Translates each typed report into an event name plus a parameter set and passes both to the
 * virtual Send, which a derived class supplies. Two static builders, AdParams and LevelParams,
 * hold the keys shared by several events, so a key changed there changes in each event that uses
 * it. A derived class may override a single report and still call Send itself, bypassing the
 * builders.
 */
#include "game/analytics/analytics_event_listener.hpp"

#include <utility>

namespace CustomAnalytics {

// The three advert events share these four keys and differ only in event name. The keys are what
// the receiving service sees, so renaming one splits its data from what was reported before.
sdk::EventParams AnalyticsEventListener::AdParams(const std::string& adType,
                                                  const std::string& placement,
                                                  const std::string& result, bool connection) {
    return sdk::EventParams{}
        .Add("ad_type", adType)
        .Add("placement", placement)
        .Add("result", result)
        .Add("connection", connection);
}

// Used by both start and finish, which lets the two events of one level be matched on the same
// eight keys, provided the caller passes the same values both times.
sdk::EventParams AnalyticsEventListener::LevelParams(int levelNumber, const std::string& levelName,
                                                     int levelCount, const std::string& levelDiff,
                                                     int levelLoop, bool levelRandom,
                                                     const std::string& levelType,
                                                     const std::string& gameMode) {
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

void AnalyticsEventListener::OnAdAvailabilityCheck(const std::string& adType,
                                                   const std::string& placement,
                                                   const std::string& result, bool connection) {
    Send("video_ads_available", AdParams(adType, placement, result, connection));
}

void AnalyticsEventListener::OnVideoAdStared(const std::string& adType,
                                             const std::string& placement,
                                             const std::string& result, bool connection) {
    // The event name is spelled "started" although the method is OnVideoAdStared; the string is
    // what gets sent, so renaming the method does not affect the reports.
    Send("video_ads_started", AdParams(adType, placement, result, connection));
}

void AnalyticsEventListener::OnVideoAdWatched(const std::string& adType,
                                              const std::string& placement,
                                              const std::string& result, bool connection) {
    Send("video_ads_watch", AdParams(adType, placement, result, connection));
}

void AnalyticsEventListener::OnLevelStart(int levelNumber, const std::string& levelName,
                                          int levelCount, const std::string& levelDiff,
                                          int levelLoop, bool levelRandom,
                                          const std::string& levelType,
                                          const std::string& gameMode) {
    Send("level_start", LevelParams(levelNumber, levelName, levelCount, levelDiff, levelLoop,
                                    levelRandom, levelType, gameMode));
}

void AnalyticsEventListener::OnLevelFinished(int levelNumber, const std::string& levelName,
                                             int levelCount, const std::string& levelDiff,
                                             int levelLoop, bool levelRandom,
                                             const std::string& levelType,
                                             const std::string& gameMode, const std::string& result,
                                             float time, float progress, int continuity) {
    // Held in a local because the finish extends the start's set: eight shared parameters, then
    // four of its own, twelve in all.
    sdk::EventParams params = LevelParams(levelNumber, levelName, levelCount, levelDiff, levelLoop,
                                          levelRandom, levelType, gameMode);
    // Relies on Add changing params in place, as the chain's result is not kept. The key for
    // continuity is "continue", which could not be a C++ parameter name because it is a keyword.
    params.Add("result", result)
        .Add("time", time)
        .Add("progress", progress)
        .Add("continue", continuity);
    // Send takes the set by value, so moving avoids a copy; params must not be read after this.
    Send("level_finish", std::move(params));
}

void AnalyticsEventListener::OnStatisticsUpgrade(const std::string& statistics) {
    // The statistics text travels whole as one parameter and is neither parsed nor checked here.
    Send("statistics_upgrade", sdk::EventParams{}.Add("statistics", statistics));
}

}  // namespace CustomAnalytics
