// Every label of the shipped screens in every language, on a tall and a short phone: no more
// lines than the English words the screen was laid out for, and no word broken in two.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/render/font.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/localisation/localized_string.hpp"
#include "game/progress/progress_settings.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Breaks the text of each label into lines in each supported language and compares the line count
// with the English one. Show builds a fresh world for one screen at one phone size and runs it for
// some frames. The test then takes each label's rectangle and font from that world and breaks the
// strings itself, with no further frames between languages. Words splits at whitespace, so that
// the words of the broken lines can be compared with those of the whole string.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

class ScreenTexts : public ::testing::TestWithParam<std::string> {
protected:
    ScreenTexts() {
        app::RegisterAllTypes(registry_);
        dir_ = scratch_.path();
    }
    // A world showing the screen: a scene as it is, a prefab in a scene of its own.
    std::unique_ptr<engine::World> Show(const std::string& screen, int w, int h) {
        engine::WorldOptions options;
        options.assetsRoot = SPRINGSHOT_ASSETS;
        auto world = std::make_unique<engine::World>(
            registry_, engine::Project::Load(std::string(SPRINGSHOT_ASSETS) + "/project.json"),
            options);
        ProgressSettings::Configure(*world, dir_ / "data");
        engine::Screen::Of(*world).SetSize(w, h);
        world->AddSystem(std::make_unique<engine::tween::TweenSystem>());
        world->AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
        std::string path = screen;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (screen.rfind("prefabs/", 0) == 0) {
            path = (dir_ / "screen.json").string();
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before LoadScene reads it.
            std::ofstream(path) << R"({"objects": [{"prefab": ")" << screen << R"("}]})";
        }
        const engine::LoadResult loaded = world->LoadScene(path);
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        // Long enough for the entrance animations to end; the failed panel goes after its own.
        const int frames = screen.find("level_failed") == std::string::npos ? 240 : 20;
        for (int i = 0; i < frames; ++i)
            world->Frame();
        return world;
    }

    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"texts"};
    fs::path dir_;
};

TEST_P(ScreenTexts, EveryLabelFitsInEveryLanguage) {
    for (auto [w, h] : {std::pair{1080, 2400}, std::pair{540, 960}}) {
        auto world = Show(GetParam(), w, h);
        const auto labels = world->FindObjectsOfType<LocalizedString>(true);
        EXPECT_FALSE(labels.empty());
        for (LocalizedString* label : labels) {
            auto* text = label->GetComponent<engine::ui::Text>();
            ASSERT_NE(text, nullptr) << label->sectionName;
            // Stays 1 for a label without a parent; otherwise Place on the parent fills it in.
            engine::Vector2 scale(1.0f);
            const auto* parent = label->gameObject().parent();
            if (parent) engine::ui::RectTransform::Place(*parent, &scale);
            const engine::ui::Rect rect =
                engine::ui::RectTransform::Place(label->gameObject(), nullptr);
            engine::Font* font =
                text->font ? text->font->Get(*world) : engine::ui::FontAsset::Default(*world);
            ASSERT_NE(font, nullptr);
            // The atlas is picked at the scaled size, in whole pixels and never below 1: a font
            // size of 45 at scale 0.5 is 22.5, which rounds to 23.
            const engine::Font::Atlas* atlas = font->AtlasFor(
                std::max(1, static_cast<int>(std::lround(text->fontSize * scale.x))));
            LanguageController& controller = *label->languageController;
            // English has to come first among the supported languages: until it has set this
            // count, the limit is 0 and a language with even one line fails.
            size_t englishLines = 0;
            for (engine::SystemLanguage language : controller.GetSupportedLanguages()) {
                // Switches the label's controller and does not switch it back; the next pass sets
                // the language again before it reads a string.
                controller.InitializeWithLanguage(language);
                const std::string words = controller.GetString(label->sectionName);
                const auto lines =
                    engine::ui::Text::BreakLines(*atlas, words, rect.width, text->wrap);
                if (language == engine::SystemLanguage::English) englishLines = lines.size();
                const std::string where = GetParam() + " " + label->sectionName + " in " +
                                          std::string(engine::LanguageName(language)) + " at " +
                                          std::to_string(w) + "x" + std::to_string(h);
                EXPECT_LE(lines.size(), englishLines) << where;
                // The words of all lines are gathered in order, so a break between words leaves
                // the list unchanged, while one inside a word adds an entry: "Level comp" and
                // "leted" give three words against the two of "Level completed".
                std::vector<std::string> laidOut;
                for (const std::string& line : lines)
                    for (const std::string& word : Words(line))
                        laidOut.push_back(word);
                EXPECT_EQ(laidOut, Words(words)) << where << ": a word broken in two";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScreenTexts,
                         ::testing::Values("scenes/MainMenu.json", "scenes/Garage.json",
                                           "prefabs/ui/tutorial.json",
                                           "prefabs/ui/level_completed.json",
                                           "prefabs/ui/level_failed.json"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // path is cut to its stem: "prefabs/ui/level_failed.json" becomes
                             // "level_failed". The stems must differ from each other.
                             std::string name = fs::path(info.param).stem().string();
                             return name;
                         });

}  // namespace
