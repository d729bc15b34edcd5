#pragma once
// A canvas: the root of a screen-space UI tree. Canvases draw over the 3D frame in the order of
// `sortingOrder` (higher on top; equal orders in the order they were enabled), and pointer events
// go to the topmost one first. Everything under the canvas object (down to another canvas) is
// drawn by it, in hierarchy order, later siblings on top. A root canvas covers the screen; a
// canvas nested in another lays out in its parent like any element, with the root's scale and
// under the canvas groups above it.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/screen_space.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

class Graphic;

class Canvas : public Behaviour, public ScreenSpaceDrawer {
public:
    int sortingOrder = 0;

    std::string KindName() const override { return "Canvas"; }
    void OnEnable() override;
    void OnDisable() override;

    // The whole screen, in pixels.
    Rect screenRect() const;
    // The canvas's own rectangle: the screen for a root canvas.
    Rect rect() const;
    // From the canvas scaler of the root canvas; 1 without one.
    float scaleFactor() const;
    // No canvas above it.
    bool isRootCanvas() const;
    // A graphic drawn by this canvas, where, how opaque, and whether pointer events may hit it
    // (no canvas group above it stops them).
    struct Placed {
        Graphic* graphic;
        Rect rect;
        float alpha;
        bool raycastable;
    };
    // The active and enabled graphics of this canvas, bottom first.
    std::vector<Placed> PlacedGraphics() const;

    int screenOrder() const override { return sortingOrder; }
    void DrawScreen(ScreenBatch& batch) override;

    // Enabled canvases, bottom first.
    static std::vector<Canvas*> SortedCanvases(World& world);

    template <class V>
    void Reflect(V& v) {
        v.Field("sortingOrder", sortingOrder);
    }

private:
    struct Root;
    Root RootOf() const;
};

}  // namespace engine::ui
