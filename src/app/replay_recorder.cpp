/*
 * Writes a run to a file, one JSON object to a line. Open comes first: it writes the header, then
 * routes the world's outside events to Write, which also takes the clock, digest and end lines.
 * BeforeFrame and AfterFrame go around a frame, and Finish closes the file. The first failed write
 * is logged and kept in failed_.
 */
#include "app/replay_recorder.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/car_digest.hpp"
#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/world.hpp"

namespace app {

bool DigestDue(const engine::World& world, long& second) {
    // A frame that jumps from 1.9 to 4.2 seconds is due once and sets `second` to 4; the seconds
    // passed over get no digest.
    const long now = static_cast<long>(std::floor(world.time().time));
    if (now <= second) return false;
    second = now;
    return true;
}

ReplayRecorder::~ReplayRecorder() {
    // The callback holds this object, so it must be stopped first. Finish clears world_, which
    // skips this; otherwise the world must still exist here.
    if (world_) engine::OutsideEvents::Of(*world_).Stop();
    if (out_) std::fclose(out_);
}

bool ReplayRecorder::Open(const std::string& path, const ReplayHeader& header,
                          engine::World& world) {
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        engine::log::Error("cannot write the recording to '{}': {}", path, std::strerror(errno));
        return false;
    }
    path_ = path;
    world_ = &world;
    realClock_ = header.realClock;
    // Before StartRecording, so that no event can come ahead of the header line.
    Write(header.ToJson());
    engine::OutsideEvents::Of(world).StartRecording(
        [this](const engine::Json& event) { Write(event); });
    return ok();
}

void ReplayRecorder::BeforeFrame(const engine::World& world, double realDelta) {
    if (!out_ || !realClock_) return;
    // frameCount still names the previous frame, hence + 1 for the one about to run.
    Write(engine::Json{
        {"frame", world.time().frameCount + 1}, {"event", "clock"}, {"dt", realDelta}});
}

void ReplayRecorder::AfterFrame(engine::World& world) {
    if (!out_ || !DigestDue(world, digestSecond_)) return;
    const ReplayDigest d = TakeCarDigest(world);
    Write(engine::Json{{"frame", world.time().frameCount},
                       {"event", "digest"},
                       {"cars", d.cars},
                       {"hash", d.hash},
                       {"values", d.values}});
    // Once a second the lines so far reach the disk, so a run cut short still replays.
    if (std::fflush(out_) != 0 && !failed_) {
        failed_ = true;
        engine::log::Error("cannot write the recording to '{}': {}", path_, std::strerror(errno));
    }
}

bool ReplayRecorder::Finish(engine::World& world, const engine::Json& saves) {
    if (!out_) return false;
    // Stopped before the end line is written, so no outside event can follow it.
    engine::OutsideEvents::Of(world).Stop();
    world_ = nullptr;
    Write(engine::Json{{"frame", world.time().frameCount}, {"event", "end"}, {"saves", saves}});
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if ((std::fclose(out_) != 0) && !failed_) {
        failed_ = true;
        engine::log::Error("cannot write the recording to '{}': {}", path_, std::strerror(errno));
    }
    out_ = nullptr;
    return ok();
}

void ReplayRecorder::Write(const engine::Json& line) {
    if (!out_) return;
    const std::string text =
        line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() && !failed_) {
        failed_ = true;
        engine::log::Error("cannot write the recording to '{}': {}", path_, std::strerror(errno));
    }
}

}  // namespace app
