// When the main loop waits for itself: unless vertical sync is seen to hold the frame rate.

#include "engine/device/vsync_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = engine::VSyncCheck::Clock;

// `frames` frames `fps` apart from `start`; the throttle answer of each.
std::vector<bool> Frames(engine::VSyncCheck& check, Clock::time_point& at, bool vsyncOn, double fps,
                         int frames, int target = 60) {
    std::vector<bool> out;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    for (int i = 0; i < frames; ++i) {
        at += period;
        out.push_back(check.Throttle(vsyncOn, at, target));
    }
    return out;
}

struct Case {
    std::string what;
    bool vsyncOn;
    double fps;  // how fast frames come with nothing but vertical sync to hold them
    bool throttledAfterwards;
};

class VSyncCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(VSyncCheckTest, ThrottlesUnlessVerticalSyncIsSeenToWork) {
    const Case& c = GetParam();
    engine::VSyncCheck check;
    Clock::time_point at = Clock::time_point{} + 100s;
    // A second's worth: the probe, then the verdict.
    const std::vector<bool> first = Frames(check, at, c.vsyncOn, c.fps, static_cast<int>(c.fps));
    EXPECT_EQ(first.back(), c.throttledAfterwards);
    EXPECT_EQ(check.confirmed(), !c.throttledAfterwards);
    // Held to the target by the limiter, a loop without vertical sync is not taken for one.
    const double paced = c.throttledAfterwards ? 60.0 : c.fps;
    const std::vector<bool> later = Frames(check, at, c.vsyncOn, paced, 300);
    for (bool throttled : later)
        EXPECT_EQ(throttled, c.throttledAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Cases, VSyncCheckTest,
                         ::testing::Values(Case{"working", true, 60.0, false},
                                           Case{"takenButNotHolding", true, 80.0, true},
                                           Case{"fasterDisplay", true, 144.0, true},
                                           Case{"offOrRefused", false, 60.0, true}),
                         [](const auto& info) { return info.param.what; });

TEST(VSyncCheck, TurningVerticalSyncOnAgainStartsANewProbe) {
    engine::VSyncCheck check;
    Clock::time_point at = Clock::time_point{} + 100s;
    Frames(check, at, true, 80.0, 80);
    ASSERT_FALSE(check.confirmed());
    Frames(check, at, false, 60.0, 10);
    const std::vector<bool> again = Frames(check, at, true, 60.0, 60);
    EXPECT_FALSE(again.back());
    EXPECT_TRUE(check.confirmed());
}

}  // namespace
