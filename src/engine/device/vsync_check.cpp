/*
 * Steps a small state machine once a frame. Off leads to Probing, which settles in Confirmed or
 * Failed; a call with vsyncOn false returns it to Off from any state.
 */
#include "engine/device/vsync_check.hpp"

#include "engine/core/log.hpp"

namespace engine {

bool VSyncCheck::Throttle(bool vsyncOn, Clock::time_point now, int targetFrameRate) {
    if (!vsyncOn) {
        state_ = State::Off;
        return true;
    }
    switch (state_) {
        case State::Off:
            state_ = State::Probing;
            probeStart_ = now;
            probeFrames_ = 0;
            return false;  // the probe measures the loop as vertical sync alone paces it
        case State::Probing: {
            // The frame that started the clock is not counted, so this counts intervals between
            // frames.
            ++probeFrames_;
            const auto elapsed = now - probeStart_;
            if (elapsed < kProbe) return false;
            const double seconds = std::chrono::duration<double>(elapsed).count();
            const double rate = static_cast<double>(probeFrames_) / seconds;
            // For a target of 60 the limit is 66: 17 frames in 0.25 s make 68 and fail, 16 make 64
            // and pass. A target of 0 or less cannot fail.
            if (targetFrameRate > 0 && rate > targetFrameRate * kSlack) {
                state_ = State::Failed;
                log::Info(
                    "vertical sync runs at {:.0f} frames a second against a target of {}; "
                    "the frame limiter keeps to the target",
                    rate, targetFrameRate);
                return true;
            }
            state_ = State::Confirmed;
            return false;
        }
        case State::Confirmed:
            return false;
        case State::Failed:
            return true;
    }
    return true;
}

}  // namespace engine
