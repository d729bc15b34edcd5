/*
 * Computes screen rectangles by walking up the hierarchy to the root canvas and laying out each
 * level on the way back down. Nothing is cached, so every call reflects the current anchors,
 * scales and screen size.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ui {

Rect LayoutRect(const Rect& parent, const RectTransform& rt, Vector2 scaleFactor,
                Vector2 localScale) {
    const Vector2 aMin = parent.min() + rt.anchorMin * parent.size();
    const Vector2 aMax = parent.min() + rt.anchorMax * parent.size();
    const Vector2 size = (aMax - aMin) + rt.sizeDelta * scaleFactor;
    // The local scale doesn't move the pivot. Along x, take a parent 800 wide at 0, anchors and
    // pivot 0.5, sizeDelta 100, position 10, scale factor 2 and local scale 0.5: the size is 200,
    // the pivot lands at 420, the scaled width is 100 and the left edge is 370.
    const Vector2 pivotAt = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition * scaleFactor;
    const Vector2 scaled = size * localScale;
    const Vector2 min = pivotAt - scaled * rt.pivot;
    return Rect{min.x, min.y, scaled.x, scaled.y};
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(0.0f);
    anchoredPosition = Vector2(0.0f);
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Rect RectTransform::GetScreenRect() const {
    return Place(gameObject(), nullptr);
}

Rect RectTransform::Place(const GameObject& go, Vector2* childScale) {
    const Screen& s = Screen::Of(go.world());
    const Rect screen{0.0f, 0.0f, static_cast<float>(s.width()), static_cast<float>(s.height())};
    // The root canvas ends the recursion: its rectangle comes from the canvas itself, not from any
    // RectTransform beside it.
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        if (childScale) *childScale = Vector2(c->scaleFactor());
        return c->screenRect();
    }
    Vector2 scale(1.0f);
    Rect parent = screen;
    if (const GameObject* p = go.parent()) {
        parent = Place(*p, &scale);
    } else if (const Canvas* c = go.GetComponentInParent<Canvas>()) {
        scale = Vector2(c->scaleFactor());
    }
    const Vector3 ls = go.transform().localScale();
    // Children inherit this object's local scale even when it has no rectangle. Its own layout
    // below gets the two scales apart, since offsets use only the scale from above.
    if (childScale) *childScale = scale * Vector2(ls.x, ls.y);
    const auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return parent;  // an object without a rectangle takes its parent's
    return LayoutRect(parent, *rt, scale, Vector2(ls.x, ls.y));
}

}  // namespace engine::ui
