// The global settings: what they ask of the device when made, and the platform links.

#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>

#include "ads_test_support.hpp"
#include "engine/core/random.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"

namespace {

// Shares the advert fixture for its world, device and scratch folder. No facade is made here; the
// tests create the settings themselves.
class GlobalsTest : public ads_test::AdsWorld {
protected:
    void WriteLinks() {
        // Opening the stream replaces the release file written by the fixture's constructor, and
        // the temporary closes it at the end of the statement. The test calls this before the
        // settings are made, so that they find the new content.
        std::ofstream(root / "assets" / "settings" / "release.json") << R"({
            "type": "ReleaseSettings", "applicationId": "com.example.game",
            "ourGamesLink_Android": "https://store.example/dev",
            "rateAppLink_Android": "https://store.example/app",
            "rateAppLink_iOS": "https://apple.example/app"})";
    }
};

TEST_F(GlobalsTest, MakingTheSettingsAppliesTheDeviceSettings) {
    Start();
    // Added before the settings are made, because they switch multi-touch off on the input system
    // they find.
    auto* input = world->AddSystem(std::make_unique<engine::Input>());
    // Starts from 1, so that the 0 read below can only come from the settings.
    engine::Device::Of(*world).SetVSyncCount(1);
    Globals* globals = Globals::instance();
    ASSERT_NE(globals, nullptr);
    const engine::Device& device = engine::Device::Of(*world);
    EXPECT_EQ(device.vSyncCount(), 0);
    EXPECT_EQ(device.targetFrameRate(), 60);
    EXPECT_FALSE(input->multiTouchEnabled()) << "a second finger gives no second touch";
    EXPECT_EQ(engine::Screen::Of(*world).sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_FLOAT_EQ(globals->AdDelay, 25.0f);
    EXPECT_EQ(globals->winMoney, 100);
}

// Draws once from seed 42, seeds again with 42 and makes the settings. The next draw equals the
// first only if the settings neither reseeded the generator nor drew from it.
TEST_F(GlobalsTest, AGivenSeedIsKeptWhileTheTickCountSeedsOtherwise) {
    engine::Random::FixSeed(42);
    const int first = engine::Random::Range(0, 1 << 30);
    engine::Random::FixSeed(42);
    Start();
    Globals::instance();
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), first) << "--seed runs stay reproducible";
}

struct PlatformCase {
    // The name of the device profile, used as the suffix of the test name as well.
    const char* device;
    const char* rateAppLink;
    const char* ourGamesLink;
    bool iapEnabled, ios;
};

class GlobalsPlatformTest : public GlobalsTest,
                            public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(GlobalsPlatformTest, ThePlatformLinksFollowTheDevice) {
    const PlatformCase& c = GetParam();
    WriteLinks();
    Start();
    // The profile has to be in place before instance() is called, since the settings choose their
    // links when they are made.
    engine::Device::Of(*world).ApplyProfile(*world, *engine::DeviceProfile::Named(c.device));
    Globals* globals = Globals::instance();
    EXPECT_EQ(globals->rateAppLink, c.rateAppLink);
    EXPECT_EQ(globals->ourGamesLink, c.ourGamesLink);
    EXPECT_EQ(globals->iapEnabled, c.iapEnabled);
    EXPECT_EQ(globals->ios, c.ios);
    EXPECT_EQ(globals->applicationId, "com.example.game");
    EXPECT_EQ(globals->links.ourGamesLink_IOS, "https://store.example/dev") << "the Android one";
}

// The desktop has no links and no purchases. Android and iOS have their own rating links but share
// the other one.
INSTANTIATE_TEST_SUITE_P(Devices, GlobalsPlatformTest,
                         ::testing::Values(PlatformCase{"desktop", "", "", false, false},
                                           PlatformCase{"android", "https://store.example/app",
                                                        "https://store.example/dev", true, false},
                                           PlatformCase{"ios", "https://apple.example/app",
                                                        "https://store.example/dev", true, true}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
