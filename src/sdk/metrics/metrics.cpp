/*
 * Each report goes into two stores: a bounded history for readers and a buffer that waits for the
 * next send.
 */
#include "sdk/metrics/metrics.hpp"

#include "engine/core/world.hpp"
#include "engine/device/device.hpp"

namespace sdk::metrics {

Metrics& Metrics::Of(engine::World& world) {
    Metrics& metrics = world.Service<Metrics>();
    // SendEventsBuffer needs this to find the storage folder and does nothing while it is null.
    metrics.world_ = &world;
    return metrics;
}

Metrics* Metrics::SharedInstance() {
    engine::World* world = engine::World::Current();
    return world ? &Of(*world) : nullptr;
}

void Metrics::ReportEvent(const std::string& name, EventParams params) {
    RecordedEvent event{name, std::move(params)};
    // With 256 events held, the oldest leaves before the new one enters.
    if (reported_.size() == kKeptEvents) reported_.pop_front();
    reported_.push_back(event);
    buffer_.push_back(event);
    onReported.Raise(reported_.back());
}

void Metrics::SendEventsBuffer() {
    if (!world_ || buffer_.empty()) return;
    file_.Append(engine::Device::Of(*world_).persistentDataPath(), buffer_);
    buffer_.clear();
}

}  // namespace sdk::metrics
