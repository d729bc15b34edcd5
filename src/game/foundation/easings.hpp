/*
 * Offers each curve as a plain static function, and also as an enum value that Interpolate turns
 * into a call. The name table at the end pairs every enum value with its text. Adding a curve
 * therefore touches four places: the enum, the declaration, the switch in Interpolate and the
 * table.
 */
#pragma once
// Easing curves for animating one number without the tweening library: each maps a normalised
// time 0..1 to an eased progress, 0 to 0 and 1 to 1. These are Penner's equations in the form of
// the AHEasing set: the back curves have no overshoot setting (the ease-in is p^3 - p sin(p pi))
// and the elastic ones swing at 13 pi / 2 inside a base-2 exponential envelope.
//
//   float v = Easings::Interpolate(t / duration, Easings::Functions::SineEaseOut);

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/reflect.hpp"

// Holds no data, so no object is needed and a result depends only on the arguments.
class Easings {
public:
    // After Linear come ten families of three, in the order in, out, in-out, so CubicEaseOut is 5
    // and BounceEaseInOut is 30. Inserting a curve in the middle renumbers all that follow, which
    // would change the meaning of any number already stored; append new ones instead.
    enum class Functions : std::int32_t {
        Linear = 0,
        QuadraticEaseIn,
        QuadraticEaseOut,
        QuadraticEaseInOut,
        CubicEaseIn,
        CubicEaseOut,
        CubicEaseInOut,
        QuarticEaseIn,
        QuarticEaseOut,
        QuarticEaseInOut,
        QuinticEaseIn,
        QuinticEaseOut,
        QuinticEaseInOut,
        SineEaseIn,
        SineEaseOut,
        SineEaseInOut,
        CircularEaseIn,
        CircularEaseOut,
        CircularEaseInOut,
        ExponentialEaseIn,
        ExponentialEaseOut,
        ExponentialEaseInOut,
        ElasticEaseIn,
        ElasticEaseOut,
        ElasticEaseInOut,
        BackEaseIn,
        BackEaseOut,
        BackEaseInOut,
        BounceEaseIn,
        BounceEaseOut,
        BounceEaseInOut,
    };

    // The selected curve at `p` (not clamped). Linear and any value outside the named curves
    // give `p` itself.
    static float Interpolate(float p, Functions function);

    // None of these clamp their input, so the caller keeps the time within 0..1. Past the end the
    // curves do not hold their last value: at p = 2 QuadraticEaseIn gives 4 and QuadraticEaseOut
    // is back at 0.
    static float Linear(float p);
    static float QuadraticEaseIn(float p);
    static float QuadraticEaseOut(float p);
    static float QuadraticEaseInOut(float p);
    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
    static float CubicEaseInOut(float p);
    static float QuarticEaseIn(float p);
    static float QuarticEaseOut(float p);
    static float QuarticEaseInOut(float p);
    static float QuinticEaseIn(float p);
    static float QuinticEaseOut(float p);
    static float QuinticEaseInOut(float p);
    static float SineEaseIn(float p);
    static float SineEaseOut(float p);
    static float SineEaseInOut(float p);
    // The circular curves take square roots and turn to NaN once p strays far enough out of range.
    static float CircularEaseIn(float p);
    static float CircularEaseOut(float p);
    static float CircularEaseInOut(float p);
    static float ExponentialEaseIn(float p);
    static float ExponentialEaseOut(float p);
    static float ExponentialEaseInOut(float p);
    // The elastic and back curves leave 0..1 on their way, so a value such as an opacity or an
    // array position needs clamping after them.
    static float ElasticEaseIn(float p);
    static float ElasticEaseOut(float p);
    static float ElasticEaseInOut(float p);
    static float BackEaseIn(float p);
    static float BackEaseOut(float p);
    static float BackEaseInOut(float p);
    // The bounce curves touch the ends repeatedly but stay within 0..1 for a time in that range.
    static float BounceEaseIn(float p);
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);
};

// This specialisation has to be seen before any code that uses the names of Functions, so it stays
// beside the enum.
template <>
struct engine::EnumNames<Easings::Functions> {
    using F = Easings::Functions;
    using Entry = std::pair<std::string_view, F>;
    // The array's size is deduced from the entries, so a new line needs no count changed. A
    // renamed string no longer matches data written with the old one.
    static constexpr std::array names{
        Entry{"Linear", F::Linear},
        Entry{"QuadraticEaseIn", F::QuadraticEaseIn},
        Entry{"QuadraticEaseOut", F::QuadraticEaseOut},
        Entry{"QuadraticEaseInOut", F::QuadraticEaseInOut},
        Entry{"CubicEaseIn", F::CubicEaseIn},
        Entry{"CubicEaseOut", F::CubicEaseOut},
        Entry{"CubicEaseInOut", F::CubicEaseInOut},
        Entry{"QuarticEaseIn", F::QuarticEaseIn},
        Entry{"QuarticEaseOut", F::QuarticEaseOut},
        Entry{"QuarticEaseInOut", F::QuarticEaseInOut},
        Entry{"QuinticEaseIn", F::QuinticEaseIn},
        Entry{"QuinticEaseOut", F::QuinticEaseOut},
        Entry{"QuinticEaseInOut", F::QuinticEaseInOut},
        Entry{"SineEaseIn", F::SineEaseIn},
        Entry{"SineEaseOut", F::SineEaseOut},
        Entry{"SineEaseInOut", F::SineEaseInOut},
        Entry{"CircularEaseIn", F::CircularEaseIn},
        Entry{"CircularEaseOut", F::CircularEaseOut},
        Entry{"CircularEaseInOut", F::CircularEaseInOut},
        Entry{"ExponentialEaseIn", F::ExponentialEaseIn},
        Entry{"ExponentialEaseOut", F::ExponentialEaseOut},
        Entry{"ExponentialEaseInOut", F::ExponentialEaseInOut},
        Entry{"ElasticEaseIn", F::ElasticEaseIn},
        Entry{"ElasticEaseOut", F::ElasticEaseOut},
        Entry{"ElasticEaseInOut", F::ElasticEaseInOut},
        Entry{"BackEaseIn", F::BackEaseIn},
        Entry{"BackEaseOut", F::BackEaseOut},
        Entry{"BackEaseInOut", F::BackEaseInOut},
        Entry{"BounceEaseIn", F::BounceEaseIn},
        Entry{"BounceEaseOut", F::BounceEaseOut},
        Entry{"BounceEaseInOut", F::BounceEaseInOut},
    };
};
