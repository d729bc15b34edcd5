#pragma once
// Something a canvas draws: a coloured rectangle of some kind (image, text). Graphics are drawn in
// hierarchy order and are raycast targets unless told otherwise.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/screen_space.hpp"
#include "engine/tween/color_target.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

class Graphic : public Behaviour, public IColorTarget {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Takes pointer events and hides what lies under it from them, even when fully transparent.
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    // Where it is drawn now, in screen pixels.
    Rect rect() const;
    // Adds the triangles for `r`, with every alpha multiplied by `alpha` (the canvas groups');
    // `scale` is the canvas's scale factor.
    virtual void Populate(ScreenBatch& batch, const Rect& r, float alpha, float scale) = 0;

protected:
    template <class V>
    void ReflectGraphic(V& v) {
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
    }
};

}  // namespace engine::ui
