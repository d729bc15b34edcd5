/*
 * Steers a run from a recording and reports where the two first part. Start passes the outside
 * events on to the world, FrameDelta then supplies the frame lengths, Check compares after a
 * frame, and CheckEnd compares the save records. The first check to fail fills difference_, and
 * from then on both checks return false without looking further, so the text keeps naming the
 * first divergence.
 */
#include "app/replay_player.hpp"

#include <fmt/format.h>

#include "app/car_digest.hpp"
#include "app/replay_recorder.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/world.hpp"

namespace app {

namespace {

// The first car whose values differ, for people: "car_bot at [..] recorded, [..] now".
std::string FirstCarDifference(const ReplayDigest& recorded, const ReplayDigest& now) {
    if (recorded.cars != now.cars)
        return fmt::format("{} cars recorded, {} now", recorded.cars, now.cars);
    for (size_t i = 0; i < now.values.size() && i < recorded.values.size(); ++i) {
        if (recorded.values[i] != now.values[i])
            return fmt::format("car {} {} recorded, {} now", i + 1, recorded.values[i].dump(),
                               now.values[i].dump());
    }
    // The hash covers every bit while the values are rounded, so the hashes can differ with no
    // differing value to show.
    return "a car differs by less than a micrometre";
}

}  // namespace

ReplayPlayer::ReplayPlayer(ReplayFile file) : file_(std::move(file)) {}

void ReplayPlayer::Start(engine::World& world) {
    // The events are moved out, so a second Start would hand over an empty list. Header, clock and
    // digests stay here for the checks.
    engine::OutsideEvents::Of(world).StartReplaying(std::move(file_.events));
    file_.events.clear();
}

double ReplayPlayer::FrameDelta(long frame) const {
    if (!file_.header.realClock) return file_.header.frameStep;
    const auto it = file_.clock.find(frame);
    return it == file_.clock.end() ? file_.header.frameStep : it->second;
}

bool ReplayPlayer::Check(engine::World& world) {
    if (!difference_.empty()) return false;
    const long frame = world.time().frameCount;
    // Advances digestSecond_, so it must run once per frame, by the same rule and from the same
    // start, 0, as in the recorder.
    const bool due = DigestDue(world, digestSecond_);
    const auto recorded = file_.digests.find(frame);
    if (due || recorded != file_.digests.end()) {
        if (!due) {
            difference_ = fmt::format(
                "frame {}: the recorded run took its digest here, a new "
                "second of game time, and this run did not",
                frame);
            return false;
        }
        const ReplayDigest now = TakeCarDigest(world);
        // With digests at frames 60 and 120, an extra second at frame 90 is a difference, while
        // one at frame 125 passes because nothing was recorded to compare it with.
        if (recorded == file_.digests.end()) {
            // A run cut short carries no digests past its last line.
            if (frame <= file_.lastFrame && !file_.digests.empty() &&
                frame < file_.digests.rbegin()->first) {
                difference_ = fmt::format(
                    "frame {}: a new second of game time here, and none in the recorded run",
                    frame);
                return false;
            }
        } else if (recorded->second.hash != now.hash) {
            difference_ = fmt::format("frame {}: the cars differ: {}", frame,
                                      FirstCarDifference(recorded->second, now));
            return false;
        }
    }
    // An event the recorded run received at a frame already past and this run never asked for.
    const engine::OutsideEvents& outside = engine::OutsideEvents::Of(world);
    if (outside.Untaken(frame + 1) > 0) {
        difference_ = fmt::format(
            "frame {}: the run did not take a recorded outside event (an answer, a callback or "
            "input) at its frame",
            frame);
        return false;
    }
    return true;
}

bool ReplayPlayer::CheckEnd(const engine::Json& saves) {
    if (!difference_.empty()) return false;
    // A recording without an end line has no final saves, so the end passes.
    if (!file_.endSaves || *file_.endSaves == saves) return true;
    difference_ = fmt::format("frame {}: the save records differ: {} recorded, {} now",
                              file_.lastFrame, file_.endSaves->dump(), saves.dump());
    return false;
}

}  // namespace app
