#pragma once
// Everything from outside the game that changes a run, as one stream of frame-stamped events: a
// recorded run writes each event down as the game receives it, a replayed run takes the same
// events back at the same frames instead of asking the devices, the network or the clock.
//
//   auto& outside = engine::OutsideEvents::Of(world);
//   if (outside.replaying()) {
//       for (const Json& e : outside.Take(world, "web")) Finish(e);   // this frame's answers
//   } else if (outside.recording()) {
//       outside.Note(world, "web", {{"request", id}, {"status", 200}});
//   }
//
// An event is a JSON object with "frame" and "event" (its kind) and fields of its own. Live runs
// (neither recording nor replaying) pay one branch per source.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace engine {

class World;

class OutsideEvents {
public:
    enum class Mode { Live, Recording, Replaying };
    using Sink = std::function<void(const Json& event)>;

    static OutsideEvents& Of(World& world);

    Mode mode() const { return mode_; }
    bool recording() const { return mode_ == Mode::Recording; }
    bool replaying() const { return mode_ == Mode::Replaying; }

    // From now on every noted event goes to `sink`, in the order noted.
    void StartRecording(Sink sink);
    // From now on the sources take these events (each with "frame" and "event") instead of asking
    // outside; their order within a frame is kept.
    void StartReplaying(std::vector<Json> events);
    void Stop();

    // Recording: writes the event of kind `kind` down at the world's frame. Otherwise nothing.
    void Note(const World& world, std::string_view kind, Json fields = Json::object());
    // Replaying: this frame's events of kind `kind`, in order, each handed out once.
    std::vector<Json> Take(const World& world, std::string_view kind);
    // Replaying: whether an event of `kind` waits at this frame, without taking it.
    bool Pending(const World& world, std::string_view kind) const;
    // Replaying: events of frames already past that no source took (a run that went another way).
    size_t Untaken(long beforeFrame) const;

private:
    Mode mode_ = Mode::Live;
    Sink sink_;
    std::map<long, std::vector<Json>> byFrame_;
};

}  // namespace engine
