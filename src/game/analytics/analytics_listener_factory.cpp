/*
 * Builds the fan-out listener and returns it as a plain IAnalyticsListener, so the caller owns the
 * group and, through it, both service listeners.
 */
#include "game/analytics/analytics_listener_factory.hpp"

#include "game/analytics/analytics_listeners_compact.hpp"
#include "game/analytics/metrics_analytics_listener.hpp"
#include "game/analytics/social_analytics_listener.hpp"

namespace CustomAnalytics {

std::unique_ptr<IAnalyticsListener> AnalyticsListenerFactory::Create() {
    auto compact = std::make_unique<AnalyticsListenersCompact>();
    compact->AddListener(std::make_shared<SocialAnalyticsListener>());
    compact->AddListener(std::make_shared<MetricsAnalyticsListener>());
    return compact;
}

}  // namespace CustomAnalytics
