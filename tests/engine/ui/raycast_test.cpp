// Which graphic a pointer hits: the topmost canvas first, the topmost graphic within it, and
// what canvas groups, raycasters and raycastTarget take out.

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "ui_test_support.hpp"

namespace {

using engine::ui::EventSystem;

class UiRaycast : public uitest::UiWorld {
protected:
    // Two full-screen canvases, each with a full-screen image.
    UiRaycast()
        : low_(AddCanvas("Low", 0)),
          high_(AddCanvas("High", 5)),
          lowImage_(AddImage(low_.gameObject(), "LowImage")),
          highImage_(AddImage(high_.gameObject(), "HighImage")) {}

    engine::ui::Graphic* Hit(engine::Vector2 p = {270, 480}) {
        return EventSystem::Raycast(world(), p);
    }

    engine::ui::Canvas& low_;
    engine::ui::Canvas& high_;
    engine::ui::Image& lowImage_;
    engine::ui::Image& highImage_;
};

TEST_F(UiRaycast, TheCanvasWithTheHigherSortingOrderWinsWhateverTheCreationOrder) {
    EXPECT_EQ(Hit(), &highImage_);
    high_.sortingOrder = -1;
    EXPECT_EQ(Hit(), &lowImage_);
}

TEST_F(UiRaycast, AFullyTransparentTargetStillBlocksWhatLiesBelow) {
    highImage_.color.a = 0.0f;
    EXPECT_EQ(Hit(), &highImage_);
}

TEST_F(UiRaycast, WhatTakesAGraphicOutOfRaycastsLetsThePointerThrough) {
    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    };
    engine::GameObject& high = high_.gameObject();
    auto* group = highImage_.gameObject().AddComponent<engine::ui::CanvasGroup>();
    auto* raycaster = high.AddComponent<engine::ui::GraphicRaycaster>();
    const Case cases[] = {
        {"raycastTarget off", [&] { highImage_.raycastTarget = false; },
         [&] { highImage_.raycastTarget = true; }},
        {"a canvas group that does not block", [&] { group->blocksRaycasts = false; },
         [&] { group->blocksRaycasts = true; }},
        {"the canvas's raycaster switched off", [&] { raycaster->SetEnabled(false); },
         [&] { raycaster->SetEnabled(true); }},
        {"the canvas switched off", [&] { high_.SetEnabled(false); },
         [&] { high_.SetEnabled(true); }},
        {"the image's object inactive", [&] { highImage_.gameObject().SetActive(false); },
         [&] { highImage_.gameObject().SetActive(true); }},
        {"the image disabled", [&] { highImage_.SetEnabled(false); },
         [&] { highImage_.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Hit(), &highImage_) << "before " << c.what;
        c.apply();
        EXPECT_EQ(Hit(), &lowImage_) << c.what;
        c.undo();
    }
    // A group that is merely transparent or not interactable still takes pointer events.
    group->alpha = 0.0f;
    group->interactable = false;
    EXPECT_EQ(Hit(), &highImage_);
}

TEST_F(UiRaycast, AGroupThatDoesNotBlockHidesItsWholeSubtree) {
    engine::GameObject& panel = AddRect(high_.gameObject(), "Panel", {0, 0}, {1, 1});
    engine::ui::Image& button = AddImage(panel, "Button");
    EXPECT_EQ(Hit(), &button);
    panel.AddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(Hit(), &highImage_);  // the image beside the panel still takes it
}

TEST_F(UiRaycast, WithinACanvasTheLaterSiblingIsOnTopAndOnlyInsideItsRectangle) {
    engine::GameObject& corner = AddRect(high_.gameObject(), "Corner", {0, 0}, {0, 0}, {100, 100});
    corner.GetComponent<engine::ui::RectTransform>()->pivot = {0.0f, 0.0f};
    auto* cornerImage = corner.AddComponent<engine::ui::Image>();
    EXPECT_EQ(Hit({50, 50}), cornerImage);
    EXPECT_EQ(Hit({100, 100}), cornerImage);  // edges included
    EXPECT_EQ(Hit({101, 50}), &highImage_);
    corner.transform().SetSiblingIndex(0);  // now under the full-screen image
    EXPECT_EQ(Hit({50, 50}), &highImage_);
}

TEST_F(UiRaycast, NothingIsHitOffEveryTarget) {
    lowImage_.raycastTarget = false;
    highImage_.raycastTarget = false;
    EXPECT_EQ(Hit(), nullptr);
    // A press on nothing delivers nothing and does not fail.
    Press({10, 10});
    EXPECT_FALSE(events_->IsPointerOverGameObject(0));
    Release({10, 10});
}

TEST_F(UiRaycast, ThePressGoesToTheTopmostHitsNearestHandlerAndNoFurther) {
    auto* lowHandler = lowImage_.gameObject().AddComponent<uitest::DownCounter>();
    auto* canvasHandler = high_.gameObject().AddComponent<uitest::DownCounter>();
    Press({270, 480});
    // The high image has no handler: its parent (the canvas object) takes the press; the
    // canvas below is blocked.
    EXPECT_EQ(canvasHandler->downs, 1);
    EXPECT_EQ(lowHandler->downs, 0);
    EXPECT_TRUE(events_->IsPointerOverGameObject(0));
    Release({270, 480});
}

}  // namespace

namespace {

class UiNestedCanvas : public uitest::UiWorld {};

TEST_F(UiNestedCanvas, ANestedCanvasLaysOutInItsParentUnderItsGroups) {
    engine::ui::Canvas& root = AddCanvas("Root");
    root.gameObject().AddComponent<engine::ui::CanvasScaler>()->referenceResolution = {1080, 1920};
    engine::GameObject& panel = AddRect(root.gameObject(), "Panel", {0, 0}, {0.5f, 0.5f});
    auto* group = panel.AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0.5f;
    engine::GameObject& inner = AddRect(panel, "Inner", {0, 0}, {1, 1}, {-100, -100});
    auto* nested = inner.AddComponent<engine::ui::Canvas>();
    nested->sortingOrder = 1;
    engine::ui::Image& image = AddImage(inner, "Image");
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_FLOAT_EQ(nested->scaleFactor(), 0.5f);  // the root's
    const engine::ui::Rect r = nested->rect();
    EXPECT_FLOAT_EQ(r.x, 25.0f);  // a 270 x 480 panel less 50 px (100 at half scale)
    EXPECT_FLOAT_EQ(r.width, 220.0f);
    const auto placed = nested->PlacedGraphics();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].graphic, &image);
    EXPECT_FLOAT_EQ(placed[0].rect.y, 25.0f);
    EXPECT_FLOAT_EQ(placed[0].alpha, 0.5f);
    EXPECT_TRUE(root.PlacedGraphics().empty());  // the nested canvas draws its own tree
    EXPECT_EQ(EventSystem::Raycast(world(), {100, 100}), &image);
    EXPECT_EQ(EventSystem::Raycast(world(), {10, 10}), nullptr);  // inside the panel's margin
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Raycast(world(), {100, 100}), nullptr);
}

}  // namespace
