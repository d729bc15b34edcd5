/*
 * Paces frames against a running due time.
 */
#include "engine/device/frame_limiter.hpp"

#include <thread>

namespace engine {

FrameLimiter::Clock::time_point FrameLimiter::NextDue(Clock::time_point now, int targetFrameRate) {
    if (targetFrameRate <= 0) {
        due_ = now;
        return now;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate));
    due_ += period;
    // At 50 frames a second the period is 20 ms: ending 5 ms past due leaves 15 ms to wait, ending
    // 25 ms past due a full 20.
    if (due_ < now || due_ > now + period) due_ = now + period;
    return due_;
}

FrameLimiter::Clock::duration FrameLimiter::Wait(int targetFrameRate) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = NextDue(now, targetFrameRate);
    if (due <= now) return Clock::duration::zero();
    std::this_thread::sleep_until(due);
    return Clock::now() - now;
}

}  // namespace engine
