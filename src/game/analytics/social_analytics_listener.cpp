/*
 * Sends events to the social SDK in a reduced form: the level start and finish are overridden to
 * carry one value, while advert and statistics events keep the base class's parameters. Both
 * routes end in Send, which applies the same readiness check.
 */
#include "game/analytics/social_analytics_listener.hpp"

#include <utility>

#include "sdk/social/social.hpp"

namespace CustomAnalytics {

// Dropped without a trace while the SDK has not started.
void SocialAnalyticsListener::Send(const char* name, sdk::EventParams params) {
    sdk::social::Social* social = sdk::social::Social::SharedInstance();
    if (!social || !social->IsInitialized()) return;
    social->LogAppEvent(name, std::move(params));
}

void SocialAnalyticsListener::OnLevelStart(int, const std::string&, int levelCount,
                                           const std::string&, int, bool, const std::string&,
                                           const std::string&) {
    // "LevelId" holds levelCount, not the position in the list: for levelNumber 3 and levelCount 8
    // it sends 8.
    Send("level_start", sdk::EventParams{}.Add("LevelId", levelCount));
}

void SocialAnalyticsListener::OnLevelFinished(int, const std::string&, int levelCount,
                                              const std::string&, int, bool, const std::string&,
                                              const std::string&, const std::string&, float, float,
                                              int) {
    Send("level_finish", sdk::EventParams{}.Add("LevelId", levelCount));
}

}  // namespace CustomAnalytics
