#pragma once
// Scales a canvas's layout with the screen. With ScaleWithScreenSize a layout made for
// `referenceResolution` keeps its proportions: the factor blends the width ratio and the height
// ratio by `matchWidthOrHeight` (0 follows the width, 1 the height) on a logarithmic scale, so
// that halving one side and doubling the other at 0.5 gives 1.

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: this factor as it stands.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;

    std::string KindName() const override { return "CanvasScaler"; }

    float ScaleFactorFor(Vector2 screenSize) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("uiScaleMode", uiScaleMode);
        v.Field("scaleFactor", scaleFactor);
        v.Field("referenceResolution", referenceResolution);
        v.Field("matchWidthOrHeight", matchWidthOrHeight);
    }
};

}  // namespace engine::ui

namespace engine {
template <>
struct EnumNames<ui::ScaleMode> {
    static constexpr std::array names{
        std::pair<std::string_view, ui::ScaleMode>{"ConstantPixelSize",
                                                   ui::ScaleMode::ConstantPixelSize},
        std::pair<std::string_view, ui::ScaleMode>{"ScaleWithScreenSize",
                                                   ui::ScaleMode::ScaleWithScreenSize},
    };
};
}  // namespace engine
