#pragma once
// One-line conversions for colours, floats, booleans, default values and 2D vectors.

#include <cmath>

#include "engine/math/mathf.hpp"
#include "engine/tween/color_target.hpp"

namespace ColorExtension {

inline engine::Color GetWithAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace ColorExtension

namespace DrawableExtension {

// Keeps the graphic's colour and changes only its opacity (the fade uses it).
inline void SetAlpha(engine::IColorTarget& graphic, float alpha) {
    graphic.SetColor(ColorExtension::GetWithAlpha(graphic.GetColor(), alpha));
}

}  // namespace DrawableExtension

namespace FloatExtension {

// Where value lies between min and max, as 0..1; not clamped, and min must differ from max.
inline float Normalize01(float value, float min, float max) {
    return (value - min) / (max - min);
}
// The inverse: 0..1 spread over toMin..toMax; not clamped.
inline float NormalizeFrom01(float value, float toMin, float toMax) {
    return toMin + (toMax - toMin) * value;
}

}  // namespace FloatExtension

namespace BoolExtension {

inline int ToInt(bool value) {
    return value ? 1 : 0;
}

}  // namespace BoolExtension

namespace GenericExtensions {

// Whether t equals a value-initialised T.
template <class T>
bool IsDefault(const T& t) {
    return t == T{};
}

}  // namespace GenericExtensions

namespace Vector2Extension {

inline engine::Vector2 ToVector2(const engine::Vector3& v) {
    return {v.x, v.y};
}
inline engine::Vector3 ToVector3(const engine::Vector2& v) {
    return {v.x, v.y, 0.0f};
}
// Heading of the vector in degrees, counter-clockwise from +x: (0, 1) is 90, (-1, 0) is 180.
inline float GetRotation(const engine::Vector2& v) {
    return std::atan2(v.y, v.x) * 57.29578f;
}

}  // namespace Vector2Extension
