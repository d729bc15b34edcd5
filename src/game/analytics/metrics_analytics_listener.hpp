#pragma once
// Reports every event to the metrics SDK and sends its buffer at once, so that nothing waits
// in memory for a crash to lose.
#include "game/analytics/analytics_event_listener.hpp"

namespace CustomAnalytics {

class MetricsAnalyticsListener : public AnalyticsEventListener {
protected:
    void Send(const char* name, sdk::EventParams params) override;
};

}  // namespace CustomAnalytics
