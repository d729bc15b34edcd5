/*
 * Controller turns a list of entries into a LanguageController, wrapping each document string in a
 * text asset and adding a main font. WorldTest registers the core, UI and localisation types and
 * creates a world from them, whose device language a test can then change. The two are not
 * connected here: a controller is built without being told of any world.
 */
#pragma once
// A language controller built in code from documents given as text, and a world whose device
// language the test sets.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/text_asset.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/ui/font_asset.hpp"
#include "engine/ui/register_ui_types.hpp"
#include "game/localisation/language_controller.hpp"
#include "game/localisation/register_localisation_types.hpp"

namespace localisation_test {

inline std::shared_ptr<engine::TextAsset> Document(std::string text) {
    auto asset = std::make_shared<engine::TextAsset>();
    asset->text = std::move(text);
    return asset;
}

inline std::shared_ptr<engine::ui::FontAsset> FontNamed(const std::string& name) {
    auto font = std::make_shared<engine::ui::FontAsset>();
    font->SetName(name);
    // Only the path is recorded and nothing is opened, so no such file has to exist.
    font->file = "fonts/" + name + ".ttf";
    return font;
}

struct Entry {
    engine::SystemLanguage language;
    std::string document;
    // When left out, the override stays null and the entry uses the main font.
    std::shared_ptr<engine::ui::FontAsset> font = nullptr;
};

inline std::shared_ptr<LanguageController> Controller(const std::vector<Entry>& entries) {
    auto controller = std::make_shared<LanguageController>();
    controller->mainGameFont = FontNamed("main");
    for (const Entry& e : entries) {
        LanguageController::LanguageData data;
        data.language = e.language;
        data.textAsset = Document(e.document);
        data.overrideFont = e.font;
        controller->languagesData.push_back(std::move(data));
    }
    return controller;
}

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(std::filesystem::path assets = {}) {
        engine::RegisterCoreTypes(registry_);
        engine::ui::RegisterUiTypes(registry_);
        RegisterLocalisationTypes(registry_);
        engine::WorldOptions options;
        options.assetsRoot = std::move(assets);
        world_ = std::make_unique<engine::World>(registry_, engine::Project{}, options);
    }
    void SetDeviceLanguage(engine::SystemLanguage language) {
        engine::Device::Of(*world_).SetSystemLanguage(language);
    }

    // Declared before the world, which is constructed from it: members are destroyed in reverse
    // order, so the registry outlives the world.
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace localisation_test
