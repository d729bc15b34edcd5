/*
 * Passes each event to the metrics SDK's shared instance and then flushes the buffer; while there
 * is no instance, the event is discarded.
 */
#include "game/analytics/metrics_analytics_listener.hpp"

#include <utility>

#include "sdk/metrics/metrics.hpp"

namespace CustomAnalytics {

void MetricsAnalyticsListener::Send(const char* name, sdk::EventParams params) {
    sdk::metrics::Metrics* metrics = sdk::metrics::Metrics::SharedInstance();
    if (!metrics) return;
    metrics->ReportEvent(name, std::move(params));
    metrics->SendEventsBuffer();
}

}  // namespace CustomAnalytics
