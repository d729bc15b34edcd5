/*
 * Gives each test its own engine world over a temporary folder and removes both afterwards. The
 * constructor writes the assets, fills the type registry and then builds the world from the two. A
 * test changes scene with Load, lets time pass with Frames and hands views the responses made by
 * Picture and Failed. The results are read from the world's objects and from links_, which the
 * device shares.
 */
#pragma once
// A world for the house adverts: a scratch assets folder with the real full-screen template and
// two scenes, the animator, a recording link opener and a storage folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/anim/animator_system.hpp"
#include "engine/anim/register_anim_types.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/image.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/foundation/register_foundation_types.hpp"
#include "game/houseads/little_request.hpp"
#include "game/houseads/register_houseads_types.hpp"

namespace test {

class HouseAdsWorld : public ::testing::Test {
protected:
    HouseAdsWorld() {
        namespace fs = std::filesystem;
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("springshot-houseads-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "resources");
        fs::copy_file(fs::path(SPRINGSHOT_ASSETS) / "resources/UI_FullScreenAd.json",
                      dir_ / "resources/UI_FullScreenAd.json");
        Write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
        Write("scenes/Level.json", R"({"objects": [{"name": "Track"}]})");
        // Scenes and templates name their components by type string, so the types are registered
        // before anything is loaded.
        engine::RegisterCoreTypes(registry_);
        engine::tween::RegisterTweenTypes(registry_);
        engine::anim::RegisterAnimTypes(registry_);
        engine::ui::RegisterUiTypes(registry_);
        RegisterFoundationTypes(registry_);
        RegisterHouseadsTypes(registry_);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = dir_});
        world_->AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
        // No web client runs the frame here: downloads a view starts never end on their own,
        // and each test hands the views their answers.
        engine::Device& device = engine::Device::Of(*world_);
        device.SetPersistentDataPath(dir_);
        links_ = std::make_shared<engine::RecordingLinkOpener>();
        device.SetLinkOpener(links_);
        engine::Screen::Of(*world_).SetSize(1920, 1080);
    }
    // The world goes first, while the folder it uses for assets and storage still exists.
    ~HouseAdsWorld() override {
        world_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    // A failed ASSERT leaves only this function, not the calling test. The extra frame lets the
    // new scene run once before the test looks at it.
    void Load(const std::string& scene) {
        ASSERT_TRUE(world_->LoadScene("scenes/" + scene + ".json").ok());
        world_->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->Frame();
    }
    static LittleRequester::LittleResponse Picture(const std::string& address, int w, int h) {
        auto image = std::make_shared<engine::Image>();
        image->width = w;
        image->height = h;
        // Four bytes a pixel, all 255: opaque white. The cast comes first so that the whole
        // product is computed as size_t.
        image->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        LittleRequester::LittleResponse r;
        r.address = address;
        r.result = true;
        r.requestType = LittleRequester::LittleRequestType::SpriteDownloadRequest;
        r.sprite = engine::Sprite::FromPicture(image);
        return r;
    }
    // Only the address and the type are set; result and sprite keep their defaults, which the
    // views take as a failed download.
    static LittleRequester::LittleResponse Failed(const std::string& address) {
        LittleRequester::LittleResponse r;
        r.address = address;
        r.requestType = LittleRequester::LittleRequestType::SpriteDownloadRequest;
        return r;
    }

    std::filesystem::path dir_;
    engine::Registry registry_;
    // Declared after registry_, which it is built from: members are destroyed in reverse order, so
    // the registry outlives the world even if the constructor throws.
    std::unique_ptr<engine::World> world_;
    std::shared_ptr<engine::RecordingLinkOpener> links_;
};

}  // namespace test
