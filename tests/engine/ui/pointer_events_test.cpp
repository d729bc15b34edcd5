// Pointer events through the event system: the drag threshold, event triggers bound in scene
// data, and buttons.

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_trigger.hpp"
#include "ui_test_support.hpp"

namespace {

using engine::Vector2;
using Strings = std::vector<std::string>;

// A scene like the race's touch surface: a full-screen, fully transparent image whose event
// trigger hands every event to a recorder elsewhere in the scene.
const char* kSurfaceScene = R"({"objects": [
  {"@id": "input", "name": "Input", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Surface", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [1, 1, 1, 0]},
      {"type": "EventTrigger",
       "OnPointerDown": [{"target": "@input", "component": "Recorder", "method": "OnPointerDown"}],
       "OnPointerUp": [{"target": "@input", "component": "Recorder", "method": "OnPointerUp"}],
       "OnPointerClick": [{"target": "@input", "component": "Recorder",
                           "method": "OnPointerClick"}],
       "OnBeginDrag": [{"target": "@input", "component": "Recorder", "method": "OnBeginDrag"}],
       "OnDrag": [{"target": "@input", "component": "Recorder", "method": "OnDrag"}],
       "OnEndDrag": [{"target": "@input", "component": "Recorder", "method": "OnEndDrag"}]}]}]}]})";

// Loads the surface scene afresh for each test. The surface covers the whole canvas, so a press
// anywhere reaches it, and what its trigger passes on ends up in recorder_: events holds the text
// and seen the event data.
class UiTouchSurface : public uitest::UiWorld {
protected:
    void SetUp() override {
        WriteAsset("scenes/surface.json", kSurfaceScene);
        ASSERT_TRUE(world().LoadScene("scenes/surface.json").ok());
        // The recorder sits on the separate Input object, so anything it records has come through
        // the bindings in the scene data.
        recorder_ = world().FindObjectOfType<uitest::Recorder>();
        ASSERT_NE(recorder_, nullptr);
    }
    uitest::Recorder* recorder_ = nullptr;
};

// The threshold is the straight distance from the press, and 10 itself counts: (6, 8) gives
// sqrt(36 + 64) = 10. In the small steps 4 and 8 fall short and 12 is the first to pass, so the
// drag begins at 112. The move that begins it also delivers the first Drag.
TEST_F(UiTouchSurface, ADragBeginsTenPixelsFromThePressAndNotBefore) {
    struct Case {
        const char* what;
        std::vector<Vector2> moves;
        Strings want;
    };
    // On release the order is Up, Click, EndDrag. A drag does not cancel the click while the
    // pointer is still over the surface.
    const Case cases[] = {
        {"9 px: a tap", {{109, 100}}, {"Down 100,100", "Up 109,100", "Click 109,100"}},
        {"10 px straight down",
         {{100, 90}, {100, 60}},
         {"Down 100,100", "BeginDrag 100,90", "Drag 100,90", "Drag 100,60", "Up 100,60",
          "Click 100,60", "EndDrag 100,60"}},
        {"6 and 8 px make 10",
         {{106, 108}},
         {"Down 100,100", "BeginDrag 106,108", "Drag 106,108", "Up 106,108", "Click 106,108",
          "EndDrag 106,108"}},
        {"small steps: recognised where they first add up to 10",
         {{104, 100}, {108, 100}, {112, 100}, {115, 100}},
         {"Down 100,100", "BeginDrag 112,100", "Drag 112,100", "Drag 115,100", "Up 115,100",
          "Click 115,100", "EndDrag 115,100"}},
        {"back to the start after the drag began: still a drag",
         {{100, 120}, {100, 100}},
         {"Down 100,100", "BeginDrag 100,120", "Drag 100,120", "Drag 100,100", "Up 100,100",
          "Click 100,100", "EndDrag 100,100"}},
    };
    for (const Case& c : cases) {
        // Only the texts are cleared, which is enough as this test does not read seen. A test that
        // pairs the two lists by index must keep them in step.
        recorder_->events.clear();
        Press({100, 100});
        for (Vector2 m : c.moves)
            Move(m);
        // Releases where the last move ended, so each case needs at least one move: back() on an
        // empty list is undefined.
        Release(c.moves.back());
        EXPECT_EQ(recorder_->events, c.want) << c.what;
    }
}

TEST_F(UiTouchSurface, TheEventDataCarriesThePressDeltasAndTheDragState) {
    Press({200, 500});
    Move({200, 480});
    Move({190, 400});
    Release({190, 400});
    // Down, BeginDrag, Drag, Drag, Up, Click, EndDrag: the indices used below, 0, 1, 3 and the
    // last, depend on this order.
    ASSERT_EQ(recorder_->seen.size(), 7u);
    const auto& begin = recorder_->seen[1];
    EXPECT_EQ(begin.pressPosition, Vector2(200, 500));
    EXPECT_EQ(begin.position, Vector2(200, 480));
    EXPECT_EQ(begin.delta, Vector2(0, -20));
    const auto& drag = recorder_->seen[3];
    // Measured from the previous move and not from the press: (190, 400) - (200, 480) = (-10,
    // -80).
    EXPECT_EQ(drag.delta, Vector2(-10, -80));
    EXPECT_TRUE(drag.dragging);
    EXPECT_FALSE(recorder_->seen[0].dragging);
    EXPECT_TRUE(recorder_->seen.back().dragging);  // end-drag still reads as a drag
}

// The two fingers overlap on purpose. The second lifts without moving while the first is dragging,
// so it must get a plain Up and Click, and its release must not end the other's drag.
TEST_F(UiTouchSurface, EachPointerKeepsItsOwnPressAndDrag) {
    Press({100, 100}, 1);
    Press({400, 800}, 2);
    Move({100, 150}, 1);  // only the first finger drags
    Release({400, 800}, 2);
    Release({100, 150}, 1);
    std::vector<std::pair<int, std::string>> got;
    for (size_t i = 0; i < recorder_->seen.size(); ++i) {
        const std::string& e = recorder_->events[i];
        // Keeps the text before the first space, so "Down 100,100" becomes "Down" and only the
        // pointer and the order of events are compared.
        got.emplace_back(recorder_->seen[i].pointerId, e.substr(0, e.find(' ')));
    }
    const std::vector<std::pair<int, std::string>> want = {
        {1, "Down"},  {2, "Down"}, {1, "BeginDrag"}, {1, "Drag"},   {2, "Up"},
        {2, "Click"}, {1, "Up"},   {1, "Click"},     {1, "EndDrag"}};
    EXPECT_EQ(got, want);
}

TEST_F(UiTouchSurface, ATriggerOnAnInactiveSurfaceHearsNothing) {
    // The recorder's own object stays active, so its silence comes from the surface being off.
    world().Find("Surface")->SetActive(false);
    Press({100, 100});
    Move({100, 200});
    Release({100, 200});
    EXPECT_TRUE(recorder_->events.empty());
}

TEST_F(UiTouchSurface, ABindingToAnOperationOfAnotherArgumentKindIsALoadError) {
    std::string scene = kSurfaceScene;
    // The quotes are part of the search text, so OnBeginDrag and OnEndDrag do not match. If the
    // scene's spacing changes and nothing is found, replace() throws out_of_range.
    const std::string from = R"("method": "OnDrag")";
    scene.replace(scene.find(from), from.size(), R"("method": "Strength")");
    WriteAsset("scenes/bad.json", scene);
    engine::log::Capture capture;
    const engine::LoadResult loaded = world().LoadScene("scenes/bad.json");
    ASSERT_FALSE(loaded.ok());
    const engine::LoadError& error = loaded.error();
    // The message has to name the method, so that whoever wrote the scene can find the bad
    // binding.
    EXPECT_NE(std::string(error.what()).find("Strength"), std::string::npos) << error.what();
}

// A 200 x 100 button in the middle of the canvas, centred on (270, 480), so it spans x 170 to 370
// and y 430 to 530. The label covers it completely: pointer hits land on the label and reach the
// button as its parent.
class UiButtons : public uitest::UiWorld {
protected:
    UiButtons() {
        engine::ui::Canvas& canvas = AddCanvas("Canvas");
        engine::GameObject& go =
            AddRect(canvas.gameObject(), "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
        image_ = go.AddComponent<engine::ui::Image>();
        button_ = go.AddComponent<engine::ui::Button>();
        // The listener holds this, so it must not be called once the fixture is gone.
        button_->onClick.AddListener([this] { ++clicks_; });
        // A label over the button does not take the press from it.
        engine::GameObject& label = AddRect(go, "Label", {0, 0}, {1, 1});
        label.AddComponent<engine::ui::Image>()->raycastTarget = true;
    }
    void Tap(Vector2 down, Vector2 up) {
        Press(down);
        Release(up);
    }
    engine::ui::Image* image_;
    engine::ui::Button* button_;
    int clicks_ = 0;
};

// The count carries on through all three taps, so staying at 1 means the later two added nothing.
// The first release is about 36 pixels from its press: distance does not matter, only that both
// ends are over the button.
TEST_F(UiButtons, AClickIsAPressAndReleaseOverTheButton) {
    Tap({270, 480}, {300, 500});  // released elsewhere on the button
    EXPECT_EQ(clicks_, 1);
    Tap({270, 480}, {10, 10});  // released off it
    EXPECT_EQ(clicks_, 1);
    Tap({10, 10}, {270, 480});  // pressed off it
    EXPECT_EQ(clicks_, 1);
}

TEST_F(UiButtons, NoClickWhileTheButtonOrAGroupAboveIsNotInteractable) {
    button_->interactable = false;
    Tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks_, 0);
    button_->interactable = true;
    // Placed on the canvas object, two levels above the label and one above the button, so the
    // button has to look beyond its own flag.
    auto* group = world().Find("Canvas")->AddComponent<engine::ui::CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button_->IsInteractable());
    Tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks_, 0);
    // Both flags are on again, and the button works without being set up anew.
    group->interactable = true;
    Tap({270, 480}, {270, 480});
    EXPECT_EQ(clicks_, 1);
    // A button that cannot be pressed still blocks the pointer: nothing below hears it.
    button_->interactable = false;
    EXPECT_EQ(&engine::ui::EventSystem::Raycast(world(), {270, 480})->gameObject(),
              world().Find("Label"));
}

// The button swaps the sprite on the image beside it and puts the old one back on release, even
// when the release is off the button and makes no click. Shared pointers compare by address, so
// two empty sprites are enough to tell apart.
TEST_F(UiButtons, ThePressedSpriteShowsWhileHeld) {
    auto normal = std::make_shared<engine::Sprite>();
    auto pressed = std::make_shared<engine::Sprite>();
    image_->sprite = normal;
    button_->pressedSprite = pressed;
    Press({270, 480});
    EXPECT_TRUE(button_->pressed());
    EXPECT_EQ(image_->sprite, pressed);
    Release({10, 10});
    EXPECT_FALSE(button_->pressed());
    EXPECT_EQ(image_->sprite, normal);
    EXPECT_EQ(clicks_, 0);
}

TEST_F(UiButtons, OnClickBoundInSceneDataCallsItsOperation) {
    // The binding names no component, so SetActive is called on the Door object itself, with the
    // false from "arg".
    WriteAsset("scenes/button.json", R"({"objects": [
      {"@id": "door", "name": "Door"},
      {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 3}], "children": [
        {"name": "Close", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "@door", "method": "SetActive", "arg": false}]}
        ]}]}]})");
    ASSERT_TRUE(world().LoadScene("scenes/button.json").ok());
    engine::GameObject* door = world().Find("Door");
    ASSERT_NE(door, nullptr);
    // This point is outside the fixture's own button, which starts at x = 170, but inside Close,
    // which fills its canvas.
    Tap({20, 20}, {20, 20});
    EXPECT_FALSE(door->activeSelf());
}

}  // namespace
