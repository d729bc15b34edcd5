#pragma once
// Rectangle layout for canvas elements, beside the object's transform. An element's rectangle
// follows from its parent's (the canvas's screen for the canvas itself):
//   anchors  = parent.min + anchorMin/anchorMax x parent.size
//   size     = anchor box size + sizeDelta x scale
//   pivot at = anchor box min + anchor box size x pivot + anchoredPosition x scale
// with `scale` the canvas's scale factor times the local scales (x, y) of the elements above.
// The element's own local scale then scales its rectangle about the pivot, and its children lay
// out inside the scaled rectangle, scaled as well. Everything is in screen pixels from the
// lower-left corner, y up.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that a full-screen element takes the pixel at its border too.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 sizeDelta{100.0f};
    Vector2 anchoredPosition{0.0f};

    std::string KindName() const override { return "RectTransform"; }

    // Anchors at the parent's corners with no offset: the element covers its parent.
    void Stretch();

    // The element's rectangle on the screen, in pixels.
    Rect GetScreenRect() const;
    // Its rectangle and the scale its children lay out with.
    static Rect Place(const GameObject& object, Vector2* childScale);
    // The canvas this element is drawn on (the nearest one up the hierarchy), or null.
    Canvas* canvas() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("anchorMin", anchorMin);
        v.Field("anchorMax", anchorMax);
        v.Field("pivot", pivot);
        v.Field("sizeDelta", sizeDelta);
        v.Field("anchoredPosition", anchoredPosition);
    }
};

// The rectangle of an element from its parent's rectangle; the function the layout uses.
Rect LayoutRect(const Rect& parent, const RectTransform& rt, Vector2 scale,
                Vector2 localScale = Vector2(1.0f));

}  // namespace engine::ui
