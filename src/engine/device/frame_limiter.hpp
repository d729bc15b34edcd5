#pragma once
// Holds the main loop to the requested frame rate when vertical sync does not: sleeps until the
// next frame is due. A rate of 0 or less means as fast as possible.

#include <chrono>

namespace engine {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // Call once per frame, after presenting it. Returns how long it slept.
    Clock::duration Wait(int targetFrameRate);
    // The time the next frame is due, for a given rate, after a frame that ended at `now`.
    // A frame that ran late starts the schedule afresh rather than rushing to catch up.
    Clock::time_point NextDue(Clock::time_point now, int targetFrameRate);

private:
    Clock::time_point due_{};
};

}  // namespace engine
