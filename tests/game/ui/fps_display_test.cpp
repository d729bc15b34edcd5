// The frame-time overlay: its smoothing, text, colours and what it asks of the device.

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/overlay.hpp"
#include "game/ui/fps_display.hpp"

namespace {

// One display in a world with a 1080 by 1920 screen. Frames() chooses the length of each step,
// which is the frame time that the display measures.
class FPSDisplayTest : public ::testing::Test {
protected:
    FPSDisplayTest() {
        engine::RegisterCoreTypes(registry_);
        registry_.Register<FPSDisplay>("FPSDisplay");
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        engine::Screen::Of(*world_).SetSize(1080, 1920);
        display_ = world_->CreateGameObject("FPS")->AddComponent<FPSDisplay>();
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i)
            world_->Step(dt);
    }
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    FPSDisplay* display_;
};

TEST_F(FPSDisplayTest, StartAsksForItsFrameRateAndLaysOutForTheScreen) {
    // Set before the first step, because the display passes its settings to the device when it
    // starts, and that happens within that step.
    display_->targetFramerate = 45;
    Frames(1, 1.0 / 60.0);
    const engine::Device& device = engine::Device::Of(*world_);
    EXPECT_EQ(device.targetFrameRate(), 45);
    EXPECT_EQ(device.vSyncCount(), 0);
    EXPECT_FLOAT_EQ(display_->rect.width, 1080.0f);
    EXPECT_FLOAT_EQ(display_->rect.height, 38.0f);  // 1920 * 2 / 100, truncated
    EXPECT_EQ(display_->style.fontSize, 115);       // 1920 * 6 / 100, truncated
    EXPECT_EQ(display_->style.alignment, engine::TextAnchor::UpperLeft);
    // The display moves its object into the scene that survives scene loads, so it is not lost
    // when a level changes.
    EXPECT_EQ(display_->gameObject().scene(), &world_->dontDestroyOnLoadScene());
}

TEST_F(FPSDisplayTest, ASteadySixtyReadsSixtyInGreen) {
    // Each frame keeps nine tenths of the remaining gap, so after 200 frames less than a billionth
    // of it is left, and the text shows the true rate.
    Frames(200, 1.0 / 60.0);
    EXPECT_EQ(display_->Text(), "16.7 ms (60 fps)");
    EXPECT_EQ(display_->CurrentColor(), display_->greenColor);
    EXPECT_EQ(display_->greenColor, (engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(FPSDisplayTest, SmoothingClosesATenthOfTheGapEachFrame) {
    Frames(300, 1.0 / 60.0);
    const float before = display_->deltaTime;
    const float after = 1.0f / 20.0f;
    Frames(1, after);
    EXPECT_NEAR(display_->deltaTime, before + (after - before) * 0.1f, 1e-6f);
    // After n frames 1 - 0.9^n of the change shows: 0.469 after these six, just under half, and
    // 0.522 after the seventh below.
    Frames(5, after);  // half of the change shows after about 7 frames
    EXPECT_LT(display_->deltaTime - before, (after - before) * 0.5f);
    Frames(1, after);
    EXPECT_GT(display_->deltaTime - before, (after - before) * 0.5f);
}

TEST(FPSDisplayText, FormatsAndColoursByRate) {
    EXPECT_EQ(FPSDisplay::FormatText(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::FormatText(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(FPSDisplay::FormatText(0.1234f), "123.4 ms (8 fps)");
    // A frame time of zero, as before the first measurement, gives a text and not a failure.
    EXPECT_EQ(FPSDisplay::FormatText(0.0f), "0.0 ms (Infinity fps)");

    // Stands outside any world, so nothing fills in its colours; they are set by hand, each
    // different so that a wrong band shows.
    FPSDisplay d;
    d.greenColor = {0, 1, 0, 1};
    d.yellowColor = {0.949f, 1, 0, 1};
    d.orangeColor = {1, 0.647f, 0, 1};
    d.redColor = {1, 0, 0, 1};
    // The bands include their lower edge where it is tested: 50 fps is still yellow and 49 is
    // orange. Red begins somewhere between 31 and 29.
    const std::pair<float, engine::Color> cases[] = {
        {1.0f / 61.0f, d.greenColor},  {1.0f / 59.0f, d.yellowColor}, {1.0f / 50.0f, d.yellowColor},
        {1.0f / 49.0f, d.orangeColor}, {1.0f / 31.0f, d.orangeColor}, {1.0f / 29.0f, d.redColor},
    };
    for (const auto& [dt, colour] : cases) {
        d.deltaTime = dt;
        EXPECT_EQ(d.CurrentColor(), colour) << 1.0f / dt;
    }
}

TEST_F(FPSDisplayTest, DrawsItsLabelOnTheOverlayWhileEnabled) {
    Frames(10, 1.0 / 60.0);
    engine::Overlay& overlay = engine::Overlay::Of(*world_);
    const auto& labels = overlay.Collect();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, display_->Text());
    EXPECT_EQ(labels[0].style.textColor, display_->CurrentColor());
    // Disabling the component is enough to take the label away; the object stays active and no
    // frame has to pass.
    display_->SetEnabled(false);
    EXPECT_TRUE(overlay.Collect().empty());
}

}  // namespace
