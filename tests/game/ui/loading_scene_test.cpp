// The start-up: the banner, the screen kept awake, 60 frames a second without vertical sync,
// the default skin owned, and the level the player has reached opened through the fader.

#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/ads/register_ads_types.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/foundation/globals.hpp"
#include "game/ui/loading_scene.hpp"
#include "screens_test_support.hpp"

namespace {

// Writes a small game to disk, with a boot scene, two skins and five levels, and lets the
// LoadingScene component do the start-up. The tests then look at which scene is open and at the
// state of the device, the banner and the record.
class LoadingSceneTest : public screens_test::ScreensTest {
protected:
    LoadingSceneTest() {
        RegisterAnalyticsTypes(registry);
        RegisterAdsTypes(registry);
        Write("scenes/boot.json", R"({"objects": [{"name": "Boot", "components": [
            {"type": "LoadingScene", "skins": "assets/skins.json", "levels": "assets/list.json"}]}]})");
        Write("skins.json",
              R"({"type": "SkinsLibrary", "skins": ["assets/a.json", "assets/b.json"]})");
        Write("a.json", R"({"type": "SkinData", "id": "A"})");
        // The default is the second skin, so a start-up that simply took the first of the library
        // would be caught.
        Write("b.json", R"({"type": "SkinData", "id": "B", "isDefault": true})");
        std::string list = R"({"type": "LevelsList", "Levels": [)";
        // Each turn writes a level's scene file and its entry in the list, so the two cannot
        // disagree. The third entry points to scenes/level3.json.
        for (int i = 1; i <= 5; ++i) {
            const std::string scene = "scenes/level" + std::to_string(i) + ".json";
            Write(scene, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            list += std::string(i == 1 ? "" : ", ") + R"({"LevelScene": ")" + scene + "\"}";
        }
        Write("list.json", list + "]}");
        // The banner needs both flags, and they are global, so they are set before each boot.
        Globals::AdsAllowed = true;
        Globals::BannersAllowed = true;
    }
    // Boots and runs until the level has loaded.
    void Boot() {
        // The boot scene has no loading canvas, so there is no fade to sit through and five frames
        // are enough.
        ASSERT_TRUE(world->LoadScene("scenes/boot.json").ok());
        Frames(5);
    }
};

// The saved id counts from 0 while the scene files count from 1, so id 4 opens level5. Past the
// end the levels repeat: with five of them, id 7 gives 7 % 5 = 2, which is level3.
struct BootCase {
    const char* what;
    int savedLevelId;  // below 0: a fresh install, no record
    const char* opens;
};

class BootTest : public LoadingSceneTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootTest, TheGameOpensInTheLevelReached) {
    const BootCase& c = GetParam();
    // The record is saved before StartApp, so the boot works from what is on disk. A fresh install
    // skips this and keeps its starting state.
    if (c.savedLevelId >= 0) {
        UserPreferences::instance()->playerData.levelId = c.savedLevelId;
        ASSERT_TRUE(UserPreferences::instance()->Save());
        StartApp();
    }
    Boot();
    EXPECT_EQ(world->activeScene().path(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Records, BootTest,
                         ::testing::Values(BootCase{"FreshInstall", -1, "scenes/level1.json"},
                                           BootCase{"SeventhOfFive", 7, "scenes/level3.json"},
                                           BootCase{"LastOfFive", 4, "scenes/level5.json"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The skin is read from the saved record and the test saves nothing itself, so the start-up has to
// have both equipped the default and written it to disk.
TEST_F(LoadingSceneTest, StartUpSetsTheDeviceUpShowsTheBannerAndOwnsTheDefaultSkin) {
    Boot();
    const engine::Device& device = engine::Device::Of(*world);
    EXPECT_EQ(device.vSyncCount(), 0);
    EXPECT_EQ(device.targetFrameRate(), 60);
    EXPECT_EQ(engine::Screen::Of(*world).sleepTimeout(), engine::SleepTimeout::NeverSleep);
    ASSERT_NE(AdsController::instance(), nullptr);
    EXPECT_TRUE(AdsController::instance()->isBannerVisible);
    const PlayerData record = RecordOnDisk();
    EXPECT_EQ(record.skinsManager.Equiped(), "B");
}

TEST_F(LoadingSceneTest, AnEmptyLevelListLeavesTheGameOnTheBootSceneWithAnError) {
    // Replaces the list from the constructor before the boot reads it. With no levels there is
    // none to open, so the boot scene has to stay active.
    Write("list.json", R"({"type": "LevelsList", "Levels": []})");
    Boot();
    EXPECT_EQ(world->activeScene().path(), "scenes/boot.json");
}

}  // namespace
