// What the assets check says about texts: documents against the first one, labels against every
// document.

#include "game/localisation/localisation_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/ui/text.hpp"
#include "game/localisation/localized_string.hpp"
#include "localisation_test_support.hpp"

namespace {

using engine::SystemLanguage;
using localisation_test::Controller;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two checks are tested by comparing their whole list of messages, word for word and in order; an
// empty list means no problem was found. CheckDocuments compares the section names of each
// document with those of the first. CheckLabels goes through the objects under a canvas and
// reports sections without a text in some language, labels without a controller, and texts with
// words but no label. The controllers are built in memory, and their documents are named by hand
// where the messages quote those names.
TEST(LocalisationCheckDocuments, EachDocumentAgainstTheFirst) {
    struct Case {
        const char* what;
        const char* second;
        std::vector<std::string> problems;
    };
    // The first document has the sections a and b throughout. Order does not count but case does,
    // so "B" is foreign beside "b", and [c] counts although it has no key. Each direction gives
    // one message that lists all its sections, the lacking ones before the extra ones.
    const Case cases[] = {
        {"the same sections in another order", "[b]\ntext=B\n[a]\ntext=A\n", {}},
        {"a section missing",
         "[a]\ntext=A\n",
         {"c.json: German (de) lacks sections of English (en): \"b\""}},
        {"a section of its own",
         "[a]\ntext=A\n[b]\ntext=B\n[B]\ntext=x\n[c]\n",
         {"c.json: German (de) has sections English (en) lacks: \"B\", \"c\""}},
        {"both",
         "[x]\ntext=A\n",
         {"c.json: German (de) lacks sections of English (en): \"a\", \"b\"",
          "c.json: German (de) has sections English (en) lacks: \"x\""}},
    };
    for (const Case& c : cases) {
        auto controller = Controller({{SystemLanguage::English, "[a]\ntext=A\n[b]\ntext=B\n"},
                                      {SystemLanguage::German, c.second}});
        // The helper sets no name on the assets it makes, and the messages show the name in
        // parentheses after the language, as in "English (en)".
        controller->languagesData[0].textAsset->SetName("en");
        controller->languagesData[1].textAsset->SetName("de");
        EXPECT_EQ(LocalisationCheck::CheckDocuments(*controller, "c.json"), c.problems) << c.what;
    }
}

TEST(LocalisationCheckDocuments, AnEmptyListAndAnEntryWithoutADocument) {
    LanguageController empty;
    EXPECT_THAT(LocalisationCheck::CheckDocuments(empty, "c.json"),
                ElementsAre("c.json: the list of languages is empty"));
    auto controller = Controller({{SystemLanguage::English, "[a]\ntext=A\n"}});
    // This entry has a language but null for both its document and its font. The check must name
    // it without reading through the null pointer, and ElementsAre also rules out a second message
    // that lists "a" as lacking in Turkish.
    controller->languagesData.push_back({SystemLanguage::Turkish, nullptr, nullptr});
    EXPECT_THAT(LocalisationCheck::CheckDocuments(*controller, "c.json"),
                ElementsAre("c.json: Turkish has no document"));
}

class LocalisationCheckLabels : public localisation_test::WorldTest {
protected:
    // Makes an object with a Text and a LocalizedString and hangs it under the parent, or leaves
    // it without one when the parent is null. A null controller is accepted and stored, which is
    // how a label without a controller is made.
    engine::GameObject* Label(engine::GameObject* parent, const std::string& name,
                              const std::string& section,
                              std::shared_ptr<LanguageController> controller) {
        engine::GameObject* go = world_->CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->AddComponent<engine::ui::Text>();
        auto* label = go->AddComponent<LocalizedString>();
        label->languageController = std::move(controller);
        label->sectionName = section;
        return go;
    }
};

TEST_F(LocalisationCheckLabels, ASectionSomeLanguageLacksIsNamedWithItsObject) {
    // Polish has the section menu_garage but only the key "other" in it. A comparison of section
    // names would pass it, so this shows that the label check looks for the text itself.
    auto controller =
        Controller({{SystemLanguage::English, "[menu_play]\ntext=PLAY\n[menu_garage]\ntext=G\n"},
                    {SystemLanguage::Polish, "[menu_play]\ntext=GRAJ\n[menu_garage]\nother=1\n"}});
    controller->languagesData[0].textAsset->SetName("en");
    controller->languagesData[1].textAsset->SetName("pl");
    engine::GameObject* canvas = world_->CreateGameObject("Canvas");
    Label(canvas, "Play", "menu_play", controller);
    engine::GameObject* garage = Label(canvas, "Garage", "menu_garage", controller);
    garage->SetActive(false);  // hidden labels count too
    // The capital P matches no section in either document, so this one label gives two messages,
    // one for each language.
    Label(canvas, "Typo", "menu_Play", controller);
    Label(canvas, "Bare", "menu_play", nullptr);
    // The order is fixed as well: objects in the order they were added under the canvas, and
    // within one label the languages in the order of the list. The label without a controller has
    // no languages to go through and gets a single message of its own.
    EXPECT_THAT(
        LocalisationCheck::CheckLabels(*canvas, "scenes/menu.json"),
        ElementsAre("scenes/menu.json: Canvas/Garage: section \"menu_garage\" has no text in "
                    "Polish (pl)",
                    "scenes/menu.json: Canvas/Typo: section \"menu_Play\" has no text in "
                    "English (en)",
                    "scenes/menu.json: Canvas/Typo: section \"menu_Play\" has no text in "
                    "Polish (pl)",
                    "scenes/menu.json: Canvas/Bare: LocalizedString \"menu_play\" has no "
                    "language controller"));
}

TEST_F(LocalisationCheckLabels, LabelsEveryLanguageAnswersAndTextsWithoutWordsPass) {
    auto controller = Controller({{SystemLanguage::English, "[menu_play]\ntext=PLAY\n"},
                                  {SystemLanguage::Polish, "[menu_play]\ntext=GRAJ\n"}});
    engine::GameObject* canvas = world_->CreateGameObject("Canvas");
    Label(canvas, "Play", "menu_play", controller);
    // None of these holds a letter, so none needs a translation. The last two begin with symbols
    // beyond ASCII, so a check that took every such byte for part of a word would fail here.
    for (const char* text : {"", "3", "{0}/{1}", "+ 25 %", "\u266A", "\u25C0)"}) {
        engine::GameObject* go = world_->CreateGameObject(text);
        go->transform().SetParent(&canvas->transform(), false);
        go->AddComponent<engine::ui::Text>()->text = text;
    }
    EXPECT_THAT(LocalisationCheck::CheckLabels(*canvas, "scenes/menu.json"), IsEmpty());
}

TEST_F(LocalisationCheckLabels, ATextWithWordsButNoLabelIsNamed) {
    engine::GameObject* canvas = world_->CreateGameObject("Canvas");
    // Letters of other scripts count as words too, so the Cyrillic text is named just like PLAY.
    // One word beside a digit or a symbol is enough.
    for (const char* text : {"PLAY", "ИГРАТЬ", "Level 3", "\u266A Music"}) {
        // The object is named after its text, so the path in the message repeats it, as in
        // "Canvas/Level 3".
        engine::GameObject* go = world_->CreateGameObject(text);
        go->transform().SetParent(&canvas->transform(), false);
        go->AddComponent<engine::ui::Text>()->text = text;
    }
    EXPECT_THAT(LocalisationCheck::CheckLabels(*canvas, "scenes/menu.json"),
                ElementsAre("scenes/menu.json: Canvas/PLAY: the text \"PLAY\" shows in every "
                            "language; give it a LocalizedString",
                            "scenes/menu.json: Canvas/ИГРАТЬ: the text \"ИГРАТЬ\" shows in every "
                            "language; give it a LocalizedString",
                            "scenes/menu.json: Canvas/Level 3: the text \"Level 3\" shows in "
                            "every language; give it a LocalizedString",
                            "scenes/menu.json: Canvas/\u266A Music: the text \"\u266A Music\" "
                            "shows in every language; give it a LocalizedString"));
}

}  // namespace
