#pragma once
// The listeners every build reports to: the social network's first, then the metrics SDK's.

#include <memory>

#include "game/analytics/i_analytics_listener.hpp"

namespace CustomAnalytics {

class AnalyticsListenerFactory {
public:
    static std::unique_ptr<IAnalyticsListener> Create();
};

}  // namespace CustomAnalytics
