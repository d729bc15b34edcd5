/*
 * Maps linear progress from 0 to 1 onto an easing curve. Evaluate splits the enum value into a
 * curve family and one of three forms, then builds the result from that family's ease-in, computed
 * by In. The arithmetic relies on the enum order: Linear at 0, then In, Out and InOut for each
 * family in turn.
 */
#include "engine/tween/ease.hpp"

#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr double kPi = std::numbers::pi;

// Each family is written once as its ease-in; the out and in-out forms mirror it.
double In(Ease family, double t, double s) {
    switch (family) {
        case Ease::InSine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::InQuad:
            return t * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::InExpo:
            return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::InCirc:
            // Needs t within -1 to 1, or the root is of a negative number.
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::InElastic: {
            // Period 0.3 and amplitude 1, as in Penner's defaults.
            if (t == 0.0 || t == 1.0) return t;
            const double p = 0.3;
            const double q = t - 1.0;
            return -std::pow(2.0, 10.0 * q) * std::sin((q - p / 4.0) * (2.0 * kPi) / p);
        }
        case Ease::InBack:
            // Dips below zero while t is less than s / (s + 1), so a larger s pulls back further.
            return t * t * ((s + 1.0) * t - s);
        case Ease::InBounce: {
            // The bounce is written as an ease-out, so time is flipped here and the result flipped
            // back at the end. Its four parabolas meet at height 1: at u = 1/2.75, 7.5625 * u * u
            // is exactly 1.
            const double u = 1.0 - t;
            double out;
            if (u < 1.0 / 2.75) {
                out = 7.5625 * u * u;
            } else if (u < 2.0 / 2.75) {
                const double v = u - 1.5 / 2.75;
                out = 7.5625 * v * v + 0.75;
            } else if (u < 2.5 / 2.75) {
                const double v = u - 2.25 / 2.75;
                out = 7.5625 * v * v + 0.9375;
            } else {
                const double v = u - 2.625 / 2.75;
                out = 7.5625 * v * v + 0.984375;
            }
            return 1.0 - out;
        }
        default:
            return t;
    }
}

}  // namespace

float Evaluate(Ease ease, float tf, float overshoot) {
    const double t = tf;
    const double s = overshoot;
    if (ease == Ease::Linear) return tf;
    const int index = static_cast<int>(ease) - 1;
    if (index < 0 || index >= 30) return tf;
    // Value 5 gives index 4, so the family is 4, its ease-in member, and the remainder 1 selects
    // the out form.
    const Ease family = static_cast<Ease>(1 + (index / 3) * 3);
    double v = 0.0;
    switch (index % 3) {
        case 0:
            v = In(family, t, s);
            break;
        case 1:
            v = 1.0 - In(family, 1.0 - t, s);
            break;
        default:
            // The in-out back curve swings wider, as in the original equations.
            if (family == Ease::InBack) {
                v = t < 0.5 ? 0.5 * In(family, 2.0 * t, s * 1.525)
                            : 1.0 - 0.5 * In(family, 2.0 - 2.0 * t, s * 1.525);
            } else {
                // Each half runs the ease-in at double speed and half height. For InQuad at t =
                // 0.75 the second half gives 1 - 0.5 * 0.25 = 0.875.
                v = t < 0.5 ? 0.5 * In(family, 2.0 * t, s)
                            : 1.0 - 0.5 * In(family, 2.0 - 2.0 * t, s);
            }
            break;
    }
    // Pins both ends exactly, whatever rounding the curve formulas leave.
    if (tf == 0.0f) return 0.0f;
    if (tf == 1.0f) return 1.0f;
    return static_cast<float>(v);
}

}  // namespace engine::tween
