#pragma once
// A world for the menu and garage tests: the types the screens use, an assets folder and a
// storage folder of the test's own, and the player record on disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/register_render_types.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/ui/register_ui_types.hpp"
#include "support/scratch_folder.hpp"

namespace screens_test {

inline constexpr double kFrame = 1.0 / 60.0;

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() {
        engine::RegisterCoreTypes(registry);
        engine::RegisterRenderTypes(registry);
        engine::tween::RegisterTweenTypes(registry);
        engine::ui::RegisterUiTypes(registry);
        RegisterProgressTypes(registry);
        RegisterFoundationTypes(registry);
        RegisterUiTypes(registry);
        root = scratch_.path();
        data = root / "data";
        assets = root / "assets";
        std::filesystem::create_directories(data);
        StartApp();
    }
    ~ScreensTest() override { world.reset(); }

    // A new world over the same folders, as when the app starts again.
    void StartApp() {
        world.reset();
        world = std::make_unique<engine::World>(registry, engine::Project{},
                                                engine::WorldOptions{.assetsRoot = assets});
        engine::Screen::Of(*world).SetSize(540, 960);
        world->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        ProgressSettings& settings = ProgressSettings::Of(*world);
        settings.persistentDataPath = data;
        settings.encryptedFileKey = "Pq4tWz8e";
        settings.userPreferencesKey = "Hv7nRx2c";
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((assets / path).parent_path());
        std::ofstream(assets / path) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(kFrame);
    }
    std::filesystem::path RecordFile() const {
        return data / std::string(UserPreferences::kDefaultFile).substr(1);
    }
    std::string RecordBytes() const {
        std::ifstream in(RecordFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The record as a fresh start of the app reads it from disk.
    PlayerData RecordOnDisk() const { return UserPreferences::Decode(RecordBytes(), "Hv7nRx2c"); }

    engine::Registry registry;
    testsupport::ScratchFolder scratch_{"screens"};
    std::filesystem::path root, data, assets;
    std::unique_ptr<engine::World> world;
};

}  // namespace screens_test
