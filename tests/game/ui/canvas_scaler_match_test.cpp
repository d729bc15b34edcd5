// The choice of scaling axis from the screen's aspect ratio.

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "game/ui/canvas_scaler_match_to_aspect_ration.hpp"

namespace {

TEST(CanvasScalerMatchToAspectRation, WiderThanSixThirteenthsFollowsTheHeight) {
    struct Case {
        int width, height;
        bool inverse;
        float want;
    };
    const Case cases[] = {
        {1080, 1920, false, 1.0f},  // 0.5625
        {1080, 2400, false, 0.0f},  // 0.45
        {1080, 2340, false, 0.0f},  // exactly 6/13: the width
        {1081, 2340, false, 1.0f},  // a pixel wider
        {2340, 1080, false, 1.0f},  // landscape
        {1080, 1920, true, 0.0f},  {1080, 2400, true, 1.0f}, {1080, 2340, true, 1.0f},
    };
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::World world(registry, engine::Project{});
    for (const Case& c : cases) {
        engine::Screen::Of(world).SetSize(c.width, c.height);
        engine::GameObject* go = world.CreateGameObject("Canvas");
        auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
        scaler->matchWidthOrHeight = 0.5f;
        auto* match = go->AddComponent<CanvasScalerMatchToAspectRation>();
        // Chosen when the component is created; the inverse flag is authored data, so it is
        // set before the scene loads: recompute after setting it here.
        match->inverseScale = c.inverse;
        match->CalculateAndSetAspectRatio();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.want)
            << c.width << "x" << c.height << (c.inverse ? " inverse" : "");
    }
}

TEST(CanvasScalerMatchToAspectRation, TheChoiceIsMadeWhenCreatedAndOnRequest) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::World world(registry, engine::Project{});
    engine::Screen::Of(world).SetSize(1080, 1920);
    engine::GameObject* go = world.CreateGameObject("Canvas");
    auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
    auto* match = go->AddComponent<CanvasScalerMatchToAspectRation>();
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
    engine::Screen::Of(world).SetSize(1080, 2400);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);  // not followed by itself
    match->CalculateAndSetAspectRatio();
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
    // Without a scaler on its object it does nothing.
    engine::GameObject* bare = world.CreateGameObject("Bare");
    bare->AddComponent<CanvasScalerMatchToAspectRation>();
}

}  // namespace
