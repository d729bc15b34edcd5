#pragma once
// Easing curves of the tweening library: Penner's equations, mapping a tween's normalised time
// 0..1 to its progress. Overshooting curves (back, elastic) leave 0..1 on the way; every curve
// starts at 0 and ends at 1.

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/reflect.hpp"

namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// How far the back curves swing past their ends: 1.70158 gives a 10% overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Progress at normalised time `t` (not clamped). `overshoot` shapes the back curves only.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine::tween

template <>
struct engine::EnumNames<engine::tween::Ease> {
    using E = engine::tween::Ease;
    using Entry = std::pair<std::string_view, E>;
    static constexpr std::array names{
        Entry{"Linear", E::Linear},
        Entry{"InSine", E::InSine},
        Entry{"OutSine", E::OutSine},
        Entry{"InOutSine", E::InOutSine},
        Entry{"InQuad", E::InQuad},
        Entry{"OutQuad", E::OutQuad},
        Entry{"InOutQuad", E::InOutQuad},
        Entry{"InCubic", E::InCubic},
        Entry{"OutCubic", E::OutCubic},
        Entry{"InOutCubic", E::InOutCubic},
        Entry{"InQuart", E::InQuart},
        Entry{"OutQuart", E::OutQuart},
        Entry{"InOutQuart", E::InOutQuart},
        Entry{"InQuint", E::InQuint},
        Entry{"OutQuint", E::OutQuint},
        Entry{"InOutQuint", E::InOutQuint},
        Entry{"InExpo", E::InExpo},
        Entry{"OutExpo", E::OutExpo},
        Entry{"InOutExpo", E::InOutExpo},
        Entry{"InCirc", E::InCirc},
        Entry{"OutCirc", E::OutCirc},
        Entry{"InOutCirc", E::InOutCirc},
        Entry{"InElastic", E::InElastic},
        Entry{"OutElastic", E::OutElastic},
        Entry{"InOutElastic", E::InOutElastic},
        Entry{"InBack", E::InBack},
        Entry{"OutBack", E::OutBack},
        Entry{"InOutBack", E::InOutBack},
        Entry{"InBounce", E::InBounce},
        Entry{"OutBounce", E::OutBounce},
        Entry{"InOutBounce", E::InOutBounce},
    };
};
