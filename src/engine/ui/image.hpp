#pragma once
// An image on a canvas: a sprite tinted by its colour, or a plain colour without one. Filled
// images show part of the picture: fillAmount of its width (Horizontal, from the left or, with
// fillOrigin 1, the right), of its height (Vertical, from the bottom or, with fillOrigin 1, the
// top), or of a full turn (Radial360, starting at the bottom, right, top or left for fillOrigin
// 0..3, clockwise unless fillClockwise is false).

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    std::string KindName() const override { return "Image"; }

    // Sizes the rectangle to the sprite's picture in pixels; without a readable picture nothing
    // changes (and a broken file is logged).
    void SetNativeSize();

    void Populate(ScreenBatch& batch, const Rect& r, float alpha, float scale) override;

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v.Field("sprite", sprite);
        v.Field("imageType", type);  // "type" names the component in scene data
        v.Field("fillMethod", fillMethod);
        v.Field("fillOrigin", fillOrigin);
        v.Field("fillAmount", fillAmount);
        v.Field("fillClockwise", fillClockwise);
        v.Operation("SetNativeSize", &Image::SetNativeSize);
    }
};

}  // namespace engine::ui

namespace engine {
template <>
struct EnumNames<ui::ImageType> {
    static constexpr std::array names{
        std::pair<std::string_view, ui::ImageType>{"Simple", ui::ImageType::Simple},
        std::pair<std::string_view, ui::ImageType>{"Filled", ui::ImageType::Filled},
    };
};
template <>
struct EnumNames<ui::FillMethod> {
    static constexpr std::array names{
        std::pair<std::string_view, ui::FillMethod>{"Horizontal", ui::FillMethod::Horizontal},
        std::pair<std::string_view, ui::FillMethod>{"Vertical", ui::FillMethod::Vertical},
        std::pair<std::string_view, ui::FillMethod>{"Radial360", ui::FillMethod::Radial360},
    };
};
}  // namespace engine
