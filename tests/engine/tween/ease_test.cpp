// The library's curves against Penner's equations as he wrote them (t in 0..1, b = 0, c = 1).

#include "engine/tween/ease.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;
constexpr double kPi = std::numbers::pi;
// The overshoot in the Back equations below. The comparison calls Evaluate without one, so its
// default has to agree with this value.
constexpr double s = 1.70158;

// Four arcs of the same parabola, each shifted to its own centre and raised so that neighbours
// meet at 1. For t = 0.5 the second arc applies: 0.5 - 1.5 / 2.75 is about -0.045, which gives
// 0.015625 + 0.75 = 0.765625.
double OutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + .75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + .9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + .984375;
}

struct Case {
    Ease ease;
    std::function<double(double)> penner;
};

// Built once, on the first call. A curve is compared along its length only if it has an entry
// here; the endpoint test below goes by enum number instead.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {Ease::InSine, [](double t) { return -std::cos(t * (kPi / 2)) + 1; }},
        {Ease::OutSine, [](double t) { return std::sin(t * (kPi / 2)); }},
        {Ease::InOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
        {Ease::InQuad, [](double t) { return t * t; }},
        {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
        {Ease::InOutQuad,
         [](double t) {
             // Doubling t gives each half a full run of the curve at half height. For t = 0.75 it
             // becomes 1.5, then 0.5, and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
             t *= 2;
             if (t < 1) return 0.5 * t * t;
             --t;
             return -0.5 * (t * (t - 2) - 1);
         }},
        {Ease::OutCubic, [](double t) { return (t - 1) * (t - 1) * (t - 1) + 1; }},
        {Ease::InOutCubic,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * t * t * t;
             // Now t runs from -1 to 0, so the cube rises to meet the end: 0.75 becomes -0.5 and
             // gives 0.5 * (-0.125 + 2) = 0.9375.
             t -= 2;
             return 0.5 * (t * t * t + 2);
         }},
        {Ease::OutQuart, [](double t) { return -(std::pow(t - 1, 4) - 1); }},
        {Ease::InOutQuint,
         [](double t) {
             t *= 2;
             if (t < 1) return 0.5 * std::pow(t, 5);
             t -= 2;
             return 0.5 * (std::pow(t, 5) + 2);
         }},
        {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
        {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
        {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
        {Ease::OutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Ease::OutElastic,
         [](double t) {
             // The ends are returned as they are, because at t = 1 the formula below would still
             // be about 0.0005 above 1.
             if (t == 0 || t == 1) return t;
             const double p = 0.3;
             return std::pow(2, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
         }},
        {Ease::InBack, [](double t) { return t * t * ((s + 1) * t - s); }},
        {Ease::OutBack,
         [](double t) {
             t -= 1;
             // Passes 1 before settling: t = 0.5 gives about 1.088.
             return t * t * ((s + 1) * t + s) + 1;
         }},
        {Ease::InOutBack,
         [](double t) {
             // The in-out form uses a larger overshoot, for both halves.
             const double s2 = s * 1.525;
             t *= 2;
             if (t < 1) return 0.5 * (t * t * ((s2 + 1) * t - s2));
             t -= 2;
             return 0.5 * (t * t * ((s2 + 1) * t + s2) + 2);
         }},
        {Ease::OutBounce, OutBounce},
        {Ease::InBounce, [](double t) { return 1 - OutBounce(1 - t); }},
    };
    return cases;
}

TEST(EaseTest, CurvesFollowPennersEquations) {
    for (const Case& c : Cases()) {
        // The float is widened for Penner's side, so both get the same rounded t and not an exact
        // 0.1.
        for (float t :
             {0.0f, 0.1f, 0.2f, 0.3f, 0.45f, 0.5f, 0.6f, 0.75f, 0.8f, 0.9f, 0.97f, 1.0f}) {
            EXPECT_NEAR(Evaluate(c.ease, t), c.penner(t), 2e-6)
                << "ease " << static_cast<int>(c.ease) << " at " << t;
        }
    }
}

TEST(EaseTest, BackOvershootIsAdjustable) {
    for (float t : {0.2f, 0.5f, 0.8f}) {
        // With zero overshoot the Back equation shrinks to (t - 1)^3 + 1, which is OutCubic.
        EXPECT_NEAR(Evaluate(Ease::OutBack, t, 0.0f), Evaluate(Ease::OutCubic, t), 1e-6f)
            << "no overshoot leaves the cubic";
    }
    // At 0.6 an overshoot of 3 gives about 1.224, against about 1.099 for the default.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f, 3.0f), Evaluate(Ease::OutBack, 0.6f));
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the enum counting up from 0 without gaps and ending at InOutBounce; a curve added
    // after that would not be reached.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // Compared exactly, so a curve that only comes close at its ends fails.
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
}

}  // namespace
