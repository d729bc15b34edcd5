// Rectangle layout from anchors, pivot, size and position; nesting; the canvas scaler.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/screen.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "ui_test_support.hpp"

namespace {

using engine::Vector2;
using engine::ui::Rect;
using engine::ui::RectTransform;

// Compares field by field with a tolerance of a thousandth of a pixel, since scaled layouts are
// float arithmetic. The checks are non-fatal, so a table loop carries on after a bad case; the
// label tells which case it was.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// The size is the anchor span of the parent plus sizeDelta times the scale; the pivot point is
// then put at its anchor reference plus the scaled anchoredPosition. For the upper-right case the
// pivot lands at (530, 950), and a 100 x 50 box hanging from its own upper-right corner starts at
// (430, 900).
TEST(UiRectLayout, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        float scale;
        Rect want;
    };
    // A parent at the origin makes the expected x and y plain offsets from its lower-left corner;
    // the nested test below covers a parent that is offset.
    const Rect parent{0.0f, 0.0f, 540.0f, 960.0f};
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         1,
         {220, 455, 100, 50}},
        {"lower-left corner, offset",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         1,
         {10, 20, 100, 50}},
        {"upper-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         1,
         {430, 900, 100, 50}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         1,
         {10, 20, 520, 920}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, 1, {0, 880, 540, 80}},
        {"pivot moves the box, not the anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 50},
         {0, 0},
         1,
         {270, 430, 100, 50}},
        {"the scale multiplies sizes and offsets, not anchors",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         2,
         {20, 40, 200, 100}},
        {"a stretched box ignores the scale but for its margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         0.5f,
         {5, 10, 530, 940}},
    };
    for (const Case& c : cases) {
        // LayoutRect gets the parent rectangle and the scale as arguments, so a bare RectTransform
        // with no object or world is enough here.
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.anchoredPosition = c.anchoredPosition;
        ExpectRect(engine::ui::LayoutRect(parent, rt, Vector2(c.scale)), c.want, c.what);
    }
}

class UiNestedLayout : public uitest::UiWorld {};

// No frame is run in this test: GetScreenRect has to give the current layout right after a scale
// or screen change.
TEST_F(UiNestedLayout, ChildrenLayOutInsideTheirParentAndTheCanvasScale) {
    engine::ui::Canvas& canvas = AddCanvas("Canvas");
    auto* scaler = canvas.gameObject().AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080.0f, 1920.0f};  // the 540 x 960 screen is half of it
    engine::GameObject& panel = AddRect(canvas.gameObject(), "Panel", {0, 0}, {1, 1}, {-100, -100});
    // Anchored to the panel's lower-right corner, (515, 25) on screen. At scale 0.5 the offset is
    // (-10, 5) and the size 20 x 10, so with the pivot in its own lower-right corner the child
    // ends at x = 505 and starts at 485, with its bottom at 30.
    engine::GameObject& child = AddRect(panel, "Child", {1, 0}, {1, 0}, {40, 20}, {-20, 10});
    child.GetComponent<RectTransform>()->pivot = {1.0f, 0.0f};
    // The panel keeps 50 px (100 reference px at scale 0.5) off the screen: 25 px each side.
    ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(), {25, 25, 490, 910}, "panel");
    ExpectRect(child.GetComponent<RectTransform>()->GetScreenRect(), {485, 30, 20, 10}, "child");

    // A parent's local scale scales it about its pivot, and its children with it.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    // Half of 490 x 910 about the unmoved centre (270, 480): x = 270 - 122.5 and y = 480 - 227.5.
    ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(), {147.5f, 252.5f, 245, 455},
               "scaled panel");
    // The canvas scale and the panel's local scale multiply to 0.25, for the child's offset as
    // well as its size. The right edge is 392.5 - 5 = 387.5, and the width 40 x 0.25 = 10 puts the
    // left edge at 377.5.
    ExpectRect(child.GetComponent<RectTransform>()->GetScreenRect(), {377.5f, 255, 10, 5},
               "child of the scaled panel");

    // The screen changes size: the layout follows.
    engine::Screen::Of(world()).SetSize(1080, 1920);
    // The local scale goes back to 1 so that the new canvas scale of 1 is the one factor left: the
    // 100 px margin is now split into 50 px a side.
    panel.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    ExpectRect(panel.GetComponent<RectTransform>()->GetScreenRect(), {50, 50, 980, 1820},
               "panel on a reference screen");
}

// The factor is the width ratio to the power (1 - match) times the height ratio to the power
// match. A match of 0 follows the width, 1 the height, and 0.5 gives the geometric mean, so
// doubling one side and halving the other cancel out.
TEST(UiCanvasScalerFactor, BlendsWidthAndHeightRatiosOnALogScale) {
    struct Case {
        Vector2 screen;
        float match;
        float want;
    };
    const Case cases[] = {
        {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 960}, 0.0f, 1.0f},
        {{1080, 960}, 1.0f, 0.5f},
        {{1080, 960}, 0.5f, std::sqrt(0.5f)},  // not the mean, 0.75
        {{2160, 960}, 0.5f, 1.0f},             // twice as wide, half as tall
        {{1080, 2340}, 0.0f, 1.0f},
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},
        {{1080, 960}, 2.0f, 0.5f},  // the match is clamped to 0..1
    };
    // One scaler serves the whole table, as the match is set again for each case and the screen
    // size is passed in rather than read from a world.
    engine::ui::CanvasScaler scaler;
    scaler.referenceResolution = {1080.0f, 1920.0f};
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.want, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the screen size and the match must not count: by the reference resolution, 540
    // x 960 would give 0.5.
    scaler.uiScaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({540, 960}), 1.5f);
}

}  // namespace
