#pragma once
// Text on a canvas, in UTF-8: lines break at '\n' and, when wrapping, between words that would
// run past the rectangle's width (a word longer than the width breaks between characters). The
// block of lines is placed in the rectangle by `alignment`. The pixel size is fontSize times the
// canvas's scale factor.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/ui/font_asset.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::shared_ptr<FontAsset> font;
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;

    Text() { raycastTarget = false; }
    std::string KindName() const override { return "Text"; }

    void Populate(ScreenBatch& batch, const Rect& r, float alpha, float scale) override;

    // The lines `text` is laid out in, at most `maxWidth` pixels wide when wrapping.
    static std::vector<std::string> BreakLines(const Font::Atlas& atlas, std::string_view text,
                                               float maxWidth, bool wrap);
    static float LineWidth(const Font::Atlas& atlas, std::string_view line);

    template <class V>
    void Reflect(V& v) {
        ReflectGraphic(v);
        v.Field("font", font);
        v.Field("text", text);
        v.Field("fontSize", fontSize);
        v.Field("alignment", alignment);
        v.Field("lineSpacing", lineSpacing);
        v.Field("wrap", wrap);
    }

private:
    Font* ResolveFont();
};

}  // namespace engine::ui

namespace engine {
template <>
struct EnumNames<ui::TextAnchor> {
    using A = ui::TextAnchor;
    static constexpr std::array names{
        std::pair<std::string_view, A>{"UpperLeft", A::UpperLeft},
        std::pair<std::string_view, A>{"UpperCenter", A::UpperCenter},
        std::pair<std::string_view, A>{"UpperRight", A::UpperRight},
        std::pair<std::string_view, A>{"MiddleLeft", A::MiddleLeft},
        std::pair<std::string_view, A>{"MiddleCenter", A::MiddleCenter},
        std::pair<std::string_view, A>{"MiddleRight", A::MiddleRight},
        std::pair<std::string_view, A>{"LowerLeft", A::LowerLeft},
        std::pair<std::string_view, A>{"LowerCenter", A::LowerCenter},
        std::pair<std::string_view, A>{"LowerRight", A::LowerRight},
    };
};
}  // namespace engine
