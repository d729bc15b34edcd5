/*
 * Computes each easing curve from a float time, working in double and passing through Result,
 * which pins the two ends. Interpolate maps an enum value to one of these functions. The back and
 * bounce families are built from the file-local BackIn, BounceIn and BounceOut; their ease-out and
 * in-out forms are mirrored or half-scale copies. Nothing is stored between calls, so the
 * functions can be called in any order.
 */
#include "game/foundation/easings.hpp"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// Worked in double; the ends are exact, so that a run starts and stops on its very values.
float Result(float p, double v) {
    // Exact comparison is intended: only a true 0 or 1 is pinned. Without it rounding could leave
    // a finished run just off its target, as sin(pi) is not quite 0 in floating point.
    if (p == 0.0f) return 0.0f;
    if (p == 1.0f) return 1.0f;
    return static_cast<float>(v);
}

// Four parabolas that meet at 1, at p = 4/11, 8/11 and 9/10, so each join is a bounce off the
// target. Between them the curve dips less each time: to 0.7 at 6/11, then about 0.91, then 0.973.
// Changing one coefficient opens a jump at a join.
double BounceOut(double p) {
    if (p < 4.0 / 11.0) return (121.0 * p * p) / 16.0;
    if (p < 8.0 / 11.0) return (363.0 / 40.0 * p * p) - (99.0 / 10.0 * p) + 17.0 / 5.0;
    if (p < 9.0 / 10.0) return (4356.0 / 361.0 * p * p) - (35442.0 / 1805.0 * p) + 16061.0 / 1805.0;
    return (54.0 / 5.0 * p * p) - (513.0 / 25.0 * p) + 268.0 / 25.0;
}

// BounceOut turned half round: BounceOut(0.5) is 0.71875, so this gives 0.28125.
double BounceIn(double p) {
    return 1.0 - BounceOut(1.0 - p);
}

// The sine term pulls the curve below 0 before it rises: at 0.5 it is 0.125 - 0.5 = -0.375.
double BackIn(double p) {
    return p * p * p - p * std::sin(p * kPi);
}

}  // namespace

float Easings::Interpolate(float p, Functions function) {
    switch (function) {
        case Functions::QuadraticEaseIn:
            return QuadraticEaseIn(p);
        case Functions::QuadraticEaseOut:
            return QuadraticEaseOut(p);
        case Functions::QuadraticEaseInOut:
            return QuadraticEaseInOut(p);
        case Functions::CubicEaseIn:
            return CubicEaseIn(p);
        case Functions::CubicEaseOut:
            return CubicEaseOut(p);
        case Functions::CubicEaseInOut:
            return CubicEaseInOut(p);
        case Functions::QuarticEaseIn:
            return QuarticEaseIn(p);
        case Functions::QuarticEaseOut:
            return QuarticEaseOut(p);
        case Functions::QuarticEaseInOut:
            return QuarticEaseInOut(p);
        case Functions::QuinticEaseIn:
            return QuinticEaseIn(p);
        case Functions::QuinticEaseOut:
            return QuinticEaseOut(p);
        case Functions::QuinticEaseInOut:
            return QuinticEaseInOut(p);
        case Functions::SineEaseIn:
            return SineEaseIn(p);
        case Functions::SineEaseOut:
            return SineEaseOut(p);
        case Functions::SineEaseInOut:
            return SineEaseInOut(p);
        case Functions::CircularEaseIn:
            return CircularEaseIn(p);
        case Functions::CircularEaseOut:
            return CircularEaseOut(p);
        case Functions::CircularEaseInOut:
            return CircularEaseInOut(p);
        case Functions::ExponentialEaseIn:
            return ExponentialEaseIn(p);
        case Functions::ExponentialEaseOut:
            return ExponentialEaseOut(p);
        case Functions::ExponentialEaseInOut:
            return ExponentialEaseInOut(p);
        case Functions::ElasticEaseIn:
            return ElasticEaseIn(p);
        case Functions::ElasticEaseOut:
            return ElasticEaseOut(p);
        case Functions::ElasticEaseInOut:
            return ElasticEaseInOut(p);
        case Functions::BackEaseIn:
            return BackEaseIn(p);
        case Functions::BackEaseOut:
            return BackEaseOut(p);
        case Functions::BackEaseInOut:
            return BackEaseInOut(p);
        case Functions::BounceEaseIn:
            return BounceEaseIn(p);
        case Functions::BounceEaseOut:
            return BounceEaseOut(p);
        case Functions::BounceEaseInOut:
            return BounceEaseInOut(p);
        // Linear has no case of its own and lands here. A new enumerator without a case would also
        // run as a straight line, with no error.
        default:
            return p;
    }
}

float Easings::Linear(float p) {
    return p;
}

float Easings::QuadraticEaseIn(float pf) {
    const double p = pf;
    return Result(pf, p * p);
}

float Easings::QuadraticEaseOut(float pf) {
    const double p = pf;
    return Result(pf, -(p * (p - 2.0)));
}

// The halves meet at 0.5, where both formulas give 0.5; at 0.75 the second gives 0.875.
float Easings::QuadraticEaseInOut(float pf) {
    const double p = pf;
    return Result(pf, p < 0.5 ? 2.0 * p * p : (-2.0 * p * p) + (4.0 * p) - 1.0);
}

float Easings::CubicEaseIn(float pf) {
    const double p = pf;
    return Result(pf, p * p * p);
}

// f runs from -1 up to 0, so its cube plus 1 climbs from 0 to 1; p = 0.5 gives 0.875.
float Easings::CubicEaseOut(float pf) {
    const double f = static_cast<double>(pf) - 1.0;
    return Result(pf, f * f * f + 1.0);
}

float Easings::CubicEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 4.0 * p * p * p);
    // Rescales the second half to -1..0: p = 0.75 gives f = -0.5 and a result of 0.9375.
    const double f = (2.0 * p) - 2.0;
    return Result(pf, 0.5 * f * f * f + 1.0);
}

float Easings::QuarticEaseIn(float pf) {
    const double p = pf;
    return Result(pf, p * p * p * p);
}

float Easings::QuarticEaseOut(float pf) {
    const double p = pf;
    const double f = p - 1.0;
    // A fourth power loses the sign of f, so the last factor is 1 - p instead, which makes this 1
    // - f^4: 0.9375 at p = 0.5.
    return Result(pf, f * f * f * (1.0 - p) + 1.0);
}

float Easings::QuarticEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 8.0 * p * p * p * p);
    const double f = p - 1.0;
    return Result(pf, -8.0 * f * f * f * f + 1.0);
}

float Easings::QuinticEaseIn(float pf) {
    const double p = pf;
    return Result(pf, p * p * p * p * p);
}

float Easings::QuinticEaseOut(float pf) {
    const double f = static_cast<double>(pf) - 1.0;
    return Result(pf, f * f * f * f * f + 1.0);
}

// Both halves give 0.5 at the middle: 16 / 32 below it, and 0.5 * (-1) + 1 above it.
float Easings::QuinticEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 16.0 * p * p * p * p * p);
    const double f = (2.0 * p) - 2.0;
    return Result(pf, 0.5 * f * f * f * f * f + 1.0);
}

float Easings::SineEaseIn(float pf) {
    const double p = pf;
    return Result(pf, std::sin((p - 1.0) * kHalfPi) + 1.0);
}

float Easings::SineEaseOut(float pf) {
    const double p = pf;
    return Result(pf, std::sin(p * kHalfPi));
}

// Half a cosine wave, flat at both ends; p = 0.25 gives about 0.146.
float Easings::SineEaseInOut(float pf) {
    const double p = pf;
    return Result(pf, 0.5 * (1.0 - std::cos(p * kPi)));
}

// The root needs p within -1..1; beyond that the result is NaN.
float Easings::CircularEaseIn(float pf) {
    const double p = pf;
    return Result(pf, 1.0 - std::sqrt(1.0 - (p * p)));
}

// The root needs p within 0..2, so even a slightly negative time gives NaN.
float Easings::CircularEaseOut(float pf) {
    const double p = pf;
    return Result(pf, std::sqrt((2.0 - p) * p));
}

// Two quarter circles joined at 0.5. The roots hold for p from -0.5 to 1.5 and give NaN outside.
float Easings::CircularEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * (p * p))));
    return Result(pf, 0.5 * (std::sqrt(-((2.0 * p) - 3.0) * ((2.0 * p) - 1.0)) + 1.0));
}

// The power doubles with every 0.1 of p and never reaches 0: at p = 0 it would still be 2^-10,
// about 0.001, hence the separate case.
float Easings::ExponentialEaseIn(float pf) {
    const double p = pf;
    return Result(pf, p == 0.0 ? p : std::pow(2.0, 10.0 * (p - 1.0)));
}

float Easings::ExponentialEaseOut(float pf) {
    const double p = pf;
    return Result(pf, p == 1.0 ? p : 1.0 - std::pow(2.0, -10.0 * p));
}

float Easings::ExponentialEaseInOut(float pf) {
    const double p = pf;
    // Both ends leave early because the powers below would miss them by about 0.0005.
    if (p == 0.0 || p == 1.0) return pf;
    if (p < 0.5) return Result(pf, 0.5 * std::pow(2.0, (20.0 * p) - 10.0));
    return Result(pf, -0.5 * std::pow(2.0, (-20.0 * p) + 10.0) + 1.0);
}

// The swing grows towards the end and goes below 0 on the way: p = 0.9 gives about -0.23.
float Easings::ElasticEaseIn(float pf) {
    const double p = pf;
    return Result(pf, std::sin(13.0 * kHalfPi * p) * std::pow(2.0, 10.0 * (p - 1.0)));
}

// The same swing, dying away around 1: p = 0.1 gives about 1.23.
float Easings::ElasticEaseOut(float pf) {
    const double p = pf;
    return Result(pf, std::sin(-13.0 * kHalfPi * (p + 1.0)) * std::pow(2.0, -10.0 * p) + 1.0);
}

float Easings::ElasticEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) {
        return Result(pf, 0.5 * std::sin(13.0 * kHalfPi * (2.0 * p)) *
                              std::pow(2.0, 10.0 * ((2.0 * p) - 1.0)));
    }
    // The added 2.0 is halved by the outer 0.5, so this half settles around 1. At p = 0.5 the sine
    // is -1, which gives 0.5 and meets the first half.
    return Result(pf, 0.5 * (std::sin(-13.0 * kHalfPi * ((2.0 * p - 1.0) + 1.0)) *
                                 std::pow(2.0, -10.0 * (2.0 * p - 1.0)) +
                             2.0));
}

float Easings::BackEaseIn(float pf) {
    return Result(pf, BackIn(pf));
}

// BackIn mirrored, so it overshoots instead of dipping: p = 0.5 gives 1.375.
float Easings::BackEaseOut(float pf) {
    const double f = 1.0 - static_cast<double>(pf);
    return Result(pf, 1.0 - BackIn(f));
}

// Half-size copies of both shapes: p = 0.25 gives -0.1875 and p = 0.75 gives 1.1875.
float Easings::BackEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 0.5 * BackIn(2.0 * p));
    const double f = 1.0 - (2.0 * p - 1.0);
    return Result(pf, 0.5 * (1.0 - BackIn(f)) + 0.5);
}

float Easings::BounceEaseIn(float pf) {
    return Result(pf, BounceIn(pf));
}

float Easings::BounceEaseOut(float pf) {
    return Result(pf, BounceOut(pf));
}

// Each half plays a full bounce at half height: 0.25 gives about 0.141 and 0.75 about 0.859.
float Easings::BounceEaseInOut(float pf) {
    const double p = pf;
    if (p < 0.5) return Result(pf, 0.5 * BounceIn(p * 2.0));
    return Result(pf, 0.5 * BounceOut(p * 2.0 - 1.0) + 0.5);
}
