#pragma once
// Stand-in for a mobile metrics SDK: named events with ordered, typed parameters are buffered
// as reported and appended to metrics.jsonl in the storage folder when the buffer is sent. It
// keeps the latest events only, and the file is rotated (see EventFile), so a long run stays flat.
//
//   sdk::metrics::Metrics* metrics = sdk::metrics::Metrics::SharedInstance();
//   metrics->ReportEvent("level_start", {{"level_number", 3}});
//   metrics->SendEventsBuffer();

#include <deque>
#include <vector>

#include "engine/core/action.hpp"
#include "sdk/events/event_file.hpp"
#include "sdk/events/event_params.hpp"

namespace engine {
class World;
}

namespace sdk::metrics {

class Metrics {
public:
    static constexpr const char* kFileName = "metrics.jsonl";

    // The metrics of one world; each world starts with nothing reported.
    static Metrics& Of(engine::World& world);
    // The running world's; null when no world runs.
    static Metrics* SharedInstance();

    // Accepted at any time; kept until the next send.
    void ReportEvent(const std::string& name, EventParams params);
    // Appends the buffered events to the file and empties the buffer.
    void SendEventsBuffer();

    // The latest events reported (at most kKeptEvents), oldest first.
    static constexpr size_t kKeptEvents = 256;
    const std::deque<RecordedEvent>& reported() const { return reported_; }
    size_t bufferedCount() const { return buffer_.size(); }
    // Raised on each report, for traces.
    engine::Action<const RecordedEvent&> onReported;

private:
    engine::World* world_ = nullptr;
    std::deque<RecordedEvent> reported_;
    std::vector<RecordedEvent> buffer_;
    EventFile file_{kFileName};
};

}  // namespace sdk::metrics
