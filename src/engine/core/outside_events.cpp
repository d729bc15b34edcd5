/*
 * Passes outside events to a sink while recording and hands stored ones back while replaying; in
 * live mode the calls do nothing. Take and Pending look only at the world's current frame, so a
 * source must ask during the frame an event is stamped with. Events left behind stay in byFrame_,
 * where Untaken counts them.
 */
#include "engine/core/outside_events.hpp"

#include "engine/core/world.hpp"

namespace engine {

OutsideEvents& OutsideEvents::Of(World& world) {
    return world.Service<OutsideEvents>();
}

void OutsideEvents::StartRecording(Sink sink) {
    mode_ = Mode::Recording;
    sink_ = std::move(sink);
    byFrame_.clear();
}

void OutsideEvents::StartReplaying(std::vector<Json> events) {
    mode_ = Mode::Replaying;
    sink_ = nullptr;
    byFrame_.clear();
    for (Json& e : events) {
        const auto frame = e.find("frame");
        // An event without an integer frame could never come due, so it is dropped.
        if (frame == e.end() || !frame->is_number_integer()) continue;
        byFrame_[frame->get<long>()].push_back(std::move(e));
    }
}

void OutsideEvents::Stop() {
    mode_ = Mode::Live;
    sink_ = nullptr;
    byFrame_.clear();
}

void OutsideEvents::Note(const World& world, std::string_view kind, Json fields) {
    if (mode_ != Mode::Recording || !sink_) return;
    Json event{{"frame", world.time().frameCount}, {"event", kind}};
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items())
            event[key] = std::move(value);
    }
    sink_(event);
}

namespace {
bool IsKind(const Json& e, std::string_view kind) {
    const auto k = e.find("event");
    return k != e.end() && k->is_string() && k->get_ref<const std::string&>() == kind;
}
}  // namespace

std::vector<Json> OutsideEvents::Take(const World& world, std::string_view kind) {
    std::vector<Json> out;
    if (mode_ != Mode::Replaying) return out;
    const auto it = byFrame_.find(world.time().frameCount);
    if (it == byFrame_.end()) return out;
    std::vector<Json>& events = it->second;
    for (auto e = events.begin(); e != events.end();) {
        if (IsKind(*e, kind)) {
            out.push_back(std::move(*e));
            // erase returns the next element, so events of other kinds keep their order for their
            // own sources.
            e = events.erase(e);
        } else {
            ++e;
        }
    }
    if (events.empty()) byFrame_.erase(it);
    return out;
}

bool OutsideEvents::Pending(const World& world, std::string_view kind) const {
    if (mode_ != Mode::Replaying) return false;
    const auto it = byFrame_.find(world.time().frameCount);
    if (it == byFrame_.end()) return false;
    for (const Json& e : it->second)
        if (IsKind(e, kind)) return true;
    return false;
}

size_t OutsideEvents::Untaken(long beforeFrame) const {
    size_t n = 0;
    // The map is sorted by frame, so the loop can stop at the first frame not before the limit;
    // with 5, frame 5 is not counted.
    for (auto it = byFrame_.begin(); it != byFrame_.end() && it->first < beforeFrame; ++it)
        n += it->second.size();
    return n;
}

}  // namespace engine
