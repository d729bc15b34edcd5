// The label filler, and the game's own language documents read through the asset database.

#include "game/localisation/localized_string.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/text.hpp"
#include "localisation_test_support.hpp"

namespace {

using engine::SystemLanguage;
using localisation_test::Controller;

// Labels are created with an authored text, and one step of the world lets their LocalizedString
// components start and write the text of their section into the Text beside them. The device
// language has to be set before that step, because a label is filled once. A second fixture gives
// the world the game's assets and goes through each listed language, comparing its sections with
// the English ones and its characters with the glyphs of the game's font.
class LocalizedStringTest : public localisation_test::WorldTest {
protected:
    LocalizedStringTest() {
        // English stands first, so it is also what a device language without an entry falls back
        // to.
        controller_ = Controller(
            {{SystemLanguage::English, "[menu_play]\ntext=PLAY\n[hint]\ntext=Drag\\nback\n"},
             {SystemLanguage::Polish, "[menu_play]\ntext=GRAJ\n[hint]\ntext=Pociągnij\n"}});
    }
    // A label on its own object with a filler for `section`.
    engine::ui::Text* Label(const std::string& section) {
        engine::GameObject* go = world_->CreateGameObject("label");
        auto* text = go->AddComponent<engine::ui::Text>();
        // This word stands in neither document, so a test can tell an untouched label from a
        // filled one.
        text->text = "authored";
        auto* filler = go->AddComponent<LocalizedString>();
        filler->languageController = controller_;
        filler->sectionName = section;
        return text;
    }
    // One step is enough to start the components added since the last one.
    void Frame() { world_->Step(1.0 / 60.0); }

    std::shared_ptr<LanguageController> controller_;
};

TEST_F(LocalizedStringTest, TheLabelShowsItsSectionOnceStarted) {
    SetDeviceLanguage(SystemLanguage::Polish);
    engine::ui::Text* play = Label("menu_play");
    engine::ui::Text* hint = Label("hint");
    EXPECT_EQ(play->text, "authored");  // not before it starts
    Frame();
    EXPECT_EQ(play->text, "GRAJ");
    EXPECT_EQ(hint->text, "Pociągnij");
}

TEST_F(LocalizedStringTest, BreaksAreTurnedIntoLinesAndAMissingSectionShowsBrackets) {
    engine::ui::Text* hint = Label("hint");
    engine::ui::Text* missing = Label("no_such_text");
    Frame();
    EXPECT_EQ(hint->text, "Drag\nback");
    // The answer of the failed lookup replaces the authored text, so a missing section shows on
    // the label.
    EXPECT_EQ(missing->text, "[]");
}

TEST_F(LocalizedStringTest, TheLabelKeepsItsFontAndIsNotFilledAgain) {
    // The Polish entry gets a font of its own so that there is one the label could take over; the
    // check below shows that it does not.
    controller_->languagesData[1].overrideFont = localisation_test::FontNamed("polish");
    SetDeviceLanguage(SystemLanguage::Polish);
    engine::ui::Text* play = Label("menu_play");
    auto own = localisation_test::FontNamed("label");
    play->font = own;
    Frame();
    EXPECT_EQ(play->text, "GRAJ");
    EXPECT_EQ(play->font, own);
    // A later switch of language does not reach a label that is already filled: after the next
    // frame the text is still "changed", neither PLAY nor GRAJ.
    controller_->InitializeWithLanguage(SystemLanguage::English);
    play->text = "changed";
    Frame();
    EXPECT_EQ(play->text, "changed");
}

TEST_F(LocalizedStringTest, WithoutALabelOrAControllerNothingHappens) {
    engine::GameObject* bare = world_->CreateGameObject("bare");
    bare->AddComponent<LocalizedString>()->sectionName = "menu_play";
    engine::GameObject* go = world_->CreateGameObject("orphan");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->text = "authored";
    go->AddComponent<LocalizedString>()->sectionName = "menu_play";
    // Neither component has a controller, and the first has no Text either, yet exactly one such
    // error is expected from the two. The capture must exist before the frame, since that is when
    // they start.
    engine::log::Capture log;
    Frame();
    EXPECT_EQ(text->text, "authored");
    EXPECT_EQ(log.Count(engine::log::Level::Error, "no language controller"), 1u);
}

// The shipped documents: every language answers every English section with words of its own.
class ShippedLanguages : public localisation_test::WorldTest {
protected:
    // With an assets root the world can load files by relative path; the fixture above leaves the
    // root empty.
    ShippedLanguages() : WorldTest(SPRINGSHOT_ASSETS) {}
};

TEST_F(ShippedLanguages, EveryLanguageHasEveryEnglishSection) {
    auto controller =
        world_->assets().Load<LanguageController>("languages/language_controller.json");
    // This must stop the test when it fails, since front() on an empty list is undefined
    // behaviour.
    ASSERT_FALSE(controller->languagesData.empty());
    ASSERT_EQ(controller->languagesData.front().language, SystemLanguage::English);
    controller->InitializeWithLanguage(SystemLanguage::English);
    // A copy is kept because the loop below makes the controller load one language after another.
    const std::vector<std::string> english = controller->languageFile->Sections();
    EXPECT_FALSE(english.empty());
    for (SystemLanguage language : controller->GetSupportedLanguages()) {
        controller->InitializeWithLanguage(language);
        EXPECT_EQ(controller->GetGameLanguage(), language);
        // Comparing the vectors demands the same sections in the same order, which is stricter
        // than the assets check, where order is free.
        EXPECT_EQ(controller->languageFile->Sections(), english) << engine::LanguageName(language);
        for (const std::string& section : english) {
            const std::string text = controller->GetString(section);
            // A section counts in Sections() even when it has no "text" key, so equal lists do not
            // prove that each one has a text.
            EXPECT_NE(text, "[]") << engine::LanguageName(language) << " " << section;
            EXPECT_FALSE(text.empty()) << engine::LanguageName(language) << " " << section;
        }
    }
}

TEST_F(ShippedLanguages, TheGameFontDrawsEveryCharacterOfEveryLanguage) {
    engine::Font font;
    std::string error;
    ASSERT_TRUE(font.LoadDefault(SPRINGSHOT_ASSETS, error)) << error;
    const engine::Font::Atlas* atlas = font.AtlasFor(32);
    ASSERT_NE(atlas, nullptr);
    auto controller =
        world_->assets().Load<LanguageController>("languages/language_controller.json");
    for (SystemLanguage language : controller->GetSupportedLanguages()) {
        controller->InitializeWithLanguage(language);
        for (const std::string& section : controller->languageFile->Sections()) {
            const std::string text = controller->GetString(section);
            // The loop has no step of its own: NextCodepoint moves i past the bytes of the
            // character it returns, so a letter of two bytes such as ğ is tested once.
            for (size_t i = 0; i < text.size();) {
                const char32_t c = engine::Font::NextCodepoint(text, i);
                // GetString has already turned the written escapes into line feeds, which break
                // the line and need no glyph.
                if (c == U'\n') continue;
                // A failure does not end the loop, so one run lists every missing character with
                // its language, section and code point in hexadecimal.
                EXPECT_TRUE(engine::Font::HasGlyph(*atlas, c))
                    << engine::LanguageName(language) << " " << section << ": U+" << std::hex
                    << static_cast<unsigned>(c);
            }
        }
    }
}

}  // namespace
