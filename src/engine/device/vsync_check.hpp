#pragma once
// Decides, frame by frame, whether the main loop must hold itself to the target frame rate.
// Vertical sync is trusted only once it is seen to work: the driver accepted it and, over a
// short probe of a quarter second run unpaced, frames came no faster than the target allows.
// Frames seen to run faster hand the loop to the frame limiter for good; so does vertical sync
// that is off or refused. Asking for it again afterwards starts a new probe.

#include <chrono>

namespace engine {

class VSyncCheck {
public:
    using Clock = std::chrono::steady_clock;

    // Length of the probe.
    static constexpr std::chrono::milliseconds kProbe{250};
    // Frames may come this much faster than the target before vertical sync counts as absent.
    static constexpr double kSlack = 1.1;

    // Call once a frame, after presenting it: `vsyncOn` is whether vertical sync is asked for
    // and the driver took it. True when the frame limiter must wait.
    bool Throttle(bool vsyncOn, Clock::time_point now, int targetFrameRate);
    // Vertical sync seen to hold the frame rate.
    bool confirmed() const { return state_ == State::Confirmed; }

private:
    enum class State { Off, Probing, Confirmed, Failed };
    State state_ = State::Off;
    Clock::time_point probeStart_{};
    long probeFrames_ = 0;
};

}  // namespace engine
