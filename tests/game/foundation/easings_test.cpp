// The 31 curves against references written another way: each family from its ease-in, the out
// form as 1 - in(1 - p) and the in-out form as two halves, and the bounce as arcs whose depths
// fall by 0.3 each time; plus values worked out by hand.

#include "game/foundation/easings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using F = Easings::Functions;
constexpr double kPi = std::numbers::pi;

// Falls from 1 to 0 on [0, 4/11] as a parabola, then bounces back up to 1 three times, each dip
// 0.3 times as deep as the one before.
double BounceOutReference(double p) {
    if (p < 4.0 / 11.0) {
        // Rescales p so that u reaches 1 exactly at 4/11, where the first landing is.
        const double u = p / (4.0 / 11.0);
        return u * u;
    }
    // The landing points, where the curve is back at 1. Bounce i lies between starts[i] and
    // starts[i + 1].
    const double starts[] = {4.0 / 11.0, 8.0 / 11.0, 9.0 / 10.0, 1.0};
    double depth = 0.3;
    for (int i = 0; i < 3; ++i, depth *= 0.3) {
        const double a = starts[i], b = starts[i + 1];
        // 4(p - a)(b - p) / (b - a)^2 is 0 at both landings and 1 halfway, so depth is the size of
        // the dip. At p = 6/11, between 4/11 and 8/11, the result is 1 - 0.3 = 0.7. The i == 2
        // test lets the last bounce take p = 1 too, which p < b would turn away.
        if (p < b || i == 2) return 1.0 - depth * 4.0 * (p - a) * (b - p) / ((b - a) * (b - a));
    }
    return 1.0;
}

// One curve family, given by its ease-in alone. The other two forms are derived from easeIn by Out
// and InOut, and their enum values from in by Next.
struct Family {
    F in;
    std::function<double(double)> easeIn;
};

const std::vector<Family>& Families() {
    // Built once and shared by reference. The exponential entry treats p <= 0 apart because 2^-10
    // is about 0.001, while the curve has to start at 0.
    static const std::vector<Family> families = {
        {F::QuadraticEaseIn, [](double p) { return std::pow(p, 2); }},
        {F::CubicEaseIn, [](double p) { return std::pow(p, 3); }},
        {F::QuarticEaseIn, [](double p) { return std::pow(p, 4); }},
        {F::QuinticEaseIn, [](double p) { return std::pow(p, 5); }},
        {F::SineEaseIn, [](double p) { return 1.0 - std::cos(p * kPi / 2.0); }},
        {F::CircularEaseIn, [](double p) { return 1.0 - std::sqrt(1.0 - p * p); }},
        {F::ExponentialEaseIn,
         [](double p) { return p <= 0.0 ? 0.0 : std::exp2(10.0 * p - 10.0); }},
        {F::ElasticEaseIn,
         [](double p) { return std::sin(6.5 * kPi * p) * std::exp2(10.0 * p - 10.0); }},
        {F::BackEaseIn, [](double p) { return p * p * p - p * std::sin(p * kPi); }},
        {F::BounceEaseIn, [](double p) { return 1.0 - BounceOutReference(1.0 - p); }},
    };
    return families;
}

// Turns the ease-in half a turn about the point (0.5, 0.5). For the quadratic at 0.5 this is 1 -
// 0.25 = 0.75.
double Out(const Family& f, double p) {
    return 1.0 - f.easeIn(1.0 - p);
}
// The first half is the ease-in at half size, the second half its mirror image. For the cubic at
// 0.75: 1 - 0.5^3 / 2 = 0.9375.
double InOut(const Family& f, double p) {
    return p < 0.5 ? f.easeIn(2.0 * p) / 2.0 : 1.0 - f.easeIn(2.0 - 2.0 * p) / 2.0;
}

// Relies on the enum listing a family's three forms in a row: in, out, in-out. Reordering
// Functions would pair curves with the wrong references.
F Next(F f, int by) {
    return static_cast<F>(static_cast<int>(f) + by);
}

// Includes both ends and 0.5, where the in-out forms change halves. For the bounce, points up to
// 1/3 test the fall, 0.4 to 0.7 the first bounce, 0.75 and 0.8 the second and 0.95 the last.
const float kPoints[] = {0.0f,  0.05f, 0.1f, 0.2f,  0.25f, 1.0f / 3.0f, 0.4f,  0.45f, 0.5f,
                         0.55f, 0.6f,  0.7f, 0.75f, 0.8f,  0.9f,        0.95f, 1.0f};

TEST(EasingsTest, EveryCurveMatchesItsReferenceAtManyPoints) {
    for (const Family& family : Families()) {
        for (float p : kPoints) {
            const std::string at =
                "curve " + std::to_string(static_cast<int>(family.in)) + " at " + std::to_string(p);
            // The references work in double and the curves return float, hence a small tolerance.
            // Linear, further down, has nothing to round and is compared exactly.
            EXPECT_NEAR(Easings::Interpolate(p, family.in), family.easeIn(p), 2e-6) << at;
            EXPECT_NEAR(Easings::Interpolate(p, Next(family.in, 1)), Out(family, p), 2e-6) << at;
            EXPECT_NEAR(Easings::Interpolate(p, Next(family.in, 2)), InOut(family, p), 2e-6) << at;
        }
    }
    for (float p : kPoints)
        EXPECT_EQ(Easings::Interpolate(p, F::Linear), p);
}

TEST(EasingsTest, ValuesWorkedOutByHand) {
    struct Case {
        float got;
        double expected;
        const char* what;
    };
    // These call the named functions directly, while the test above goes through Interpolate. The
    // expected numbers do not use the reference functions, so an error common to curve and
    // reference would still show. For the last bounce, the depth is 0.3^3 = 0.027, which gives
    // 0.973.
    const Case cases[] = {
        {Easings::QuadraticEaseIn(0.5f), 0.25, "quadratic in"},
        {Easings::QuadraticEaseOut(0.5f), 0.75, "quadratic out"},
        {Easings::CubicEaseInOut(0.25f), 0.0625, "cubic in-out, first half"},
        {Easings::CubicEaseInOut(0.75f), 0.9375, "cubic in-out, second half"},
        {Easings::QuarticEaseOut(0.5f), 0.9375, "quartic out"},
        {Easings::QuinticEaseIn(0.5f), 0.03125, "quintic in"},
        {Easings::SineEaseInOut(0.5f), 0.5, "sine in-out"},
        {Easings::SineEaseOut(1.0f / 3.0f), 0.5, "sine out: sin(pi/6)"},
        {Easings::CircularEaseOut(0.5f), std::sqrt(0.75), "circular out"},
        {Easings::ExponentialEaseIn(0.5f), 1.0 / 32.0, "exponential in"},
        {Easings::ExponentialEaseInOut(0.25f), 1.0 / 64.0, "exponential in-out"},
        {Easings::ElasticEaseIn(0.5f), -std::sqrt(0.5) / 32.0, "elastic in: sin(13pi/4)/32"},
        {Easings::BackEaseIn(0.5f), -0.375, "back in: 1/8 - 1/2"},
        {Easings::BackEaseOut(0.5f), 1.375, "back out overshoots"},
        {Easings::BackEaseInOut(0.25f), -0.1875, "back in-out"},
        {Easings::BounceEaseOut(4.0f / 11.0f), 1.0, "first landing"},
        {Easings::BounceEaseOut(6.0f / 11.0f), 0.7, "top of the first bounce"},
        {Easings::BounceEaseOut(0.95f), 0.973, "top of the last bounce"},
        {Easings::BounceEaseInOut(0.5f), 0.5, "bounce in-out middle"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.expected, 2e-6) << c.what;
}

TEST(EasingsTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Values 0 to 30 are the 31 curves. Exact comparison matters: a tween starts precisely on its
    // from value only if the curve gives precisely 0 at time 0.
    for (int f = 0; f <= 30; ++f) {
        EXPECT_EQ(Easings::Interpolate(0.0f, static_cast<F>(f)), 0.0f) << f;
        EXPECT_EQ(Easings::Interpolate(1.0f, static_cast<F>(f)), 1.0f) << f;
    }
}

TEST(EasingsTest, UnknownFunctionsReturnTheTimeItself) {
    // 31 and -1 sit just outside the known range. 0 is a known value that gives the same result.
    for (int f : {0, 31, 32, 1000, -1}) {
        for (float p : {-0.5f, 0.0f, 0.37f, 1.0f, 2.5f}) {
            EXPECT_EQ(Easings::Interpolate(p, static_cast<F>(f)), p) << f << " at " << p;
        }
    }
}

TEST(EasingsTest, TimeIsNotClamped) {
    // Outside 0 to 1 the polynomials simply continue: 2^2 = 4 and (-1)^3 = -1. A caller that wants
    // the ends held has to limit the time itself.
    EXPECT_NEAR(Easings::Interpolate(2.0f, F::QuadraticEaseIn), 4.0f, 1e-6f);
    EXPECT_NEAR(Easings::Interpolate(-1.0f, F::CubicEaseIn), -1.0f, 1e-6f);
}

}  // namespace
