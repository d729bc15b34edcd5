/*
 * Rewrites the anchors, pivot, size and position of each active child that has a RectTransform, so
 * values set there by hand don't last. Skipped children leave no gap.
 */
#include "engine/ui/grid_layout_group.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine::ui {

void GridLayoutGroup::SetLayout() {
    std::vector<RectTransform*> cells;
    const GameObject& self = gameObject();
    for (size_t c = 0; c < self.childCount(); ++c) {
        GameObject& go = *self.child(c);
        if (!go.activeSelf()) continue;
        if (auto* rt = go.GetComponent<RectTransform>()) cells.push_back(rt);
    }
    const int columns = std::max(1, constraintCount);
    const int count = static_cast<int>(cells.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Five cells in three columns leave two for the second row. With cells 100 wide and
        // spacing 10 that row is 210 wide, so its centres fall at -55 and 55 from the middle.
        const int inRow = std::min(columns, count - row * columns);
        const float rowWidth =
            static_cast<float>(inRow) * cellSize.x + static_cast<float>(inRow - 1) * spacing.x;
        RectTransform& rt = *cells[static_cast<size_t>(i)];
        // Anchored to the parent's top centre, with y up, so rows further down get more negative
        // positions.
        rt.anchorMin = rt.anchorMax = Vector2(0.5f, 1.0f);
        rt.pivot = Vector2(0.5f);
        rt.sizeDelta = cellSize;
        rt.anchoredPosition = Vector2(
            -rowWidth * 0.5f + cellSize.x * 0.5f +
                static_cast<float>(column) * (cellSize.x + spacing.x),
            -paddingTop - cellSize.y * 0.5f - static_cast<float>(row) * (cellSize.y + spacing.y));
    }
}

}  // namespace engine::ui
