// The double-tap guard on buttons.

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/ui/button_blocker.hpp"
#include "game/ui/register_ui_types.hpp"
#include "screens_test_support.hpp"

namespace {

using screens_test::kFrame;

// A 540 by 960 screen with one button stretched over the whole canvas, so that any tap on the
// screen is a tap on the button. The raw pointers belong to the world.
class ButtonBlockerTest : public ::testing::Test {
protected:
    ButtonBlockerTest() {
        engine::RegisterCoreTypes(registry_);
        engine::ui::RegisterUiTypes(registry_);
        RegisterUiTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        engine::Screen::Of(*world_).SetSize(540, 960);
        input_ = world_->AddSystem(std::make_unique<engine::Input>());
        world_->AddSystem(std::make_unique<engine::ui::EventSystem>());
        engine::GameObject* canvas = world_->CreateGameObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        engine::GameObject* go = world_->CreateGameObject("Button");
        go->transform().SetParent(&canvas->transform(), false);
        go->AddComponent<engine::ui::RectTransform>()->Stretch();
        go->AddComponent<engine::ui::Image>();
        button_ = go->AddComponent<engine::ui::Button>();
        button_->onClick.AddListener([this] { ++clicks_; });
        // Added after the button on the same object, since the blocker looks there for the button
        // it guards.
        blocker_ = go->AddComponent<ButtonBlocker>();
    }
    // A tap on the button: down in one frame, up in the next.
    void Tap() {
        using K = engine::InputEvent::Kind;
        // The position is the middle of the 540 by 960 screen. The click comes with the release,
        // in the second of the two frames.
        input_->Enqueue(engine::InputEvent::Pointer(K::PointerDown, 0, {270, 480}));
        world_->Step(kFrame);
        input_->Enqueue(engine::InputEvent::Pointer(K::PointerUp, 0, {270, 480}));
        world_->Step(kFrame);
    }
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i)
            world_->Step(kFrame);
    }
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_;
    engine::ui::Button* button_;
    ButtonBlocker* blocker_;
    int clicks_ = 0;
};

TEST_F(ButtonBlockerTest, ASecondTapWithinTheBlockTimeDoesNothing) {
    blocker_->blockTime = 0.5f;
    EXPECT_EQ(blocker_->thisButton.get(), button_);  // found on the same object
    Tap();
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(button_->interactable);
    Wait(10);
    // This tap ends in frame 14. It must not extend the block either, or the button would not be
    // back in frame 32.
    Tap();
    EXPECT_EQ(clicks_, 1);
    // The click came in frame 2; half a second later, in frame 32, the button is back.
    Wait(17);
    EXPECT_FALSE(button_->interactable);
    Wait(1);
    EXPECT_TRUE(button_->interactable);
    Tap();
    EXPECT_EQ(clicks_, 2);
}

TEST_F(ButtonBlockerTest, TheBlockCountsGameTime) {
    blocker_->blockTime = 0.5f;
    // At half speed, each frame of 1/60 s adds 1/120 s of game time, so a block of 0.5 s lasts 60
    // frames instead of 30.
    world_->time().timeScale = 0.5f;
    Tap();
    Wait(40);  // 0.33 s of game time
    EXPECT_FALSE(button_->interactable);
    // 65 frames since the tap, about 0.54 s of game time, so the block is over.
    Wait(25);
    EXPECT_TRUE(button_->interactable);
}

TEST_F(ButtonBlockerTest, AButtonThatOutlivesItsBlockerStaysUsable) {
    // Destroys the component alone; the object and its button stay. The two taps follow each other
    // directly, so a block left behind would swallow the second.
    world_->Destroy(*blocker_);
    Wait(1);
    Tap();
    Tap();
    EXPECT_EQ(clicks_, 2);
    EXPECT_TRUE(button_->interactable);
}

}  // namespace
