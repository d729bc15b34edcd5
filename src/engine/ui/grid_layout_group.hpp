#pragma once
// Lays the active children of an element out in a grid of equal cells, `constraintCount`
// columns wide, rows from the top down, each row centred (a short last row too). Cells and
// spacing are in layout units, scaled like every other size. The layout is applied after each
// frame's updates, so children added meanwhile are in place before they are drawn.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

namespace engine::ui {

class GridLayoutGroup : public Behaviour {
public:
    Vector2 cellSize{100.0f};
    Vector2 spacing{0.0f};
    // Columns; at least 1.
    int constraintCount = 1;
    // Space above the first row.
    float paddingTop = 0.0f;

    std::string KindName() const override { return "GridLayoutGroup"; }
    void LateUpdate() override { SetLayout(); }
    // Places the children now.
    void SetLayout();

    template <class V>
    void Reflect(V& v) {
        v.Field("cellSize", cellSize);
        v.Field("spacing", spacing);
        v.Field("constraintCount", constraintCount);
        v.Field("paddingTop", paddingTop);
    }
};

}  // namespace engine::ui
