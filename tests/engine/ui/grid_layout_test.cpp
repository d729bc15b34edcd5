// The grid layout: equal cells, rows from the top, each row centred, inactive children left out.

#include <vector>

#include "engine/ui/grid_layout_group.hpp"
#include "ui_test_support.hpp"

namespace uitest {
namespace {

class GridLayoutTest : public UiWorld {};

// Cells are placed in child order, and y grows upward from the bottom of the screen. The top row
// sits at 960 - 5 (padding) - 80 (cell height) = 875, and the next one a cell and a gap lower, at
// 875 - 80 - 20 = 775.
TEST_F(GridLayoutTest, CellsFillRowsFromTheTopAndAShortLastRowIsCentred) {
    engine::ui::Canvas& canvas = AddCanvas("Canvas");
    // The whole 540 x 960 screen.
    engine::GameObject& content = AddRect(canvas.gameObject(), "Content", {0, 0}, {1, 1});
    auto* grid = content.AddComponent<engine::ui::GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->constraintCount = 3;
    grid->paddingTop = 5;
    std::vector<engine::ui::RectTransform*> cells;
    for (int i = 0; i < 6; ++i) {
        // The cells start out 1 x 1, so the 100 x 80 checked below has to come from the grid.
        engine::GameObject& cell =
            AddRect(content, "Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1});
        cells.push_back(cell.GetComponent<engine::ui::RectTransform>());
    }
    // Cell 4 moves up into the first slot of row 2, at x = 270 - 210 / 2 = 165.
    cells[3]->gameObject().SetActive(false);  // leaves no gap
    Frame();
    struct Want {
        int cell;
        float x, y;
    };
    // Row 1: three cells, 320 wide, centred on 270; row 2: two cells, 210 wide.
    const Want expected[] = {
        {0, 110, 875}, {1, 220, 875}, {2, 330, 875}, {4, 165, 775}, {5, 275, 775}};
    // The table goes by creation index, so the inactive cell 3 has no entry.
    for (const Want& w : expected) {
        const engine::ui::Rect r = cells[static_cast<size_t>(w.cell)]->GetScreenRect();
        EXPECT_FLOAT_EQ(r.x, w.x) << "cell " << w.cell;
        EXPECT_FLOAT_EQ(r.y, w.y) << "cell " << w.cell;
        EXPECT_FLOAT_EQ(r.width, 100.0f);
        EXPECT_FLOAT_EQ(r.height, 80.0f);
    }
}

// With a count of 0 the second cell must go under the first: the same x, and y lower by one 50 px
// cell. Side by side, the two would differ in x instead. Spacing is left at its default, which
// must add nothing to the 50.
TEST_F(GridLayoutTest, AColumnCountBelowOneLaysOutOneColumn) {
    engine::ui::Canvas& canvas = AddCanvas("Canvas");
    engine::GameObject& content = AddRect(canvas.gameObject(), "Content", {0, 0}, {1, 1});
    auto* grid = content.AddComponent<engine::ui::GridLayoutGroup>();
    grid->cellSize = {50, 50};
    grid->constraintCount = 0;
    engine::GameObject& a = AddRect(content, "A", {0.5f, 0.5f}, {0.5f, 0.5f});
    engine::GameObject& b = AddRect(content, "B", {0.5f, 0.5f}, {0.5f, 0.5f});
    Frame();
    const auto ra = a.GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    const auto rb = b.GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    EXPECT_FLOAT_EQ(ra.x, rb.x);
    EXPECT_FLOAT_EQ(ra.y - rb.y, 50.0f);
}

}  // namespace
}  // namespace uitest
