// The language controller: choosing the document, the lookups and their escapes and
// placeholders, fonts, and what an empty list of languages answers.

#include "game/localisation/language_controller.hpp"

#include <gtest/gtest.h>

#include "engine/core/build_kind.hpp"
#include "engine/core/log.hpp"
#include "localisation_test_support.hpp"

namespace {

using engine::SystemLanguage;
using localisation_test::Controller;
using localisation_test::FontNamed;

// The tests with a world look texts up in a controller built from short documents, some after
// setting the language the device reports. Order matters there: the first lookup picks a document
// and keeps it, so the device language and the override fields are set before it, and
// InitializeWithLanguage is what switches later. The rules for escapes, placeholders and the
// choice of language are static functions, tested by tables without a world.
const char* kEnglish = "[menu_play]\ntext=PLAY\n[lines]\ntext=Line1\\nLine2\n";
const char* kGerman = "[menu_play]\ntext=SPIELEN\n";
const char* kTurkish = "[menu_play]\ntext=OYNA\n";

// The controllers below are not handed the fixture's world, yet they answer by the language set on
// its device, so a test that sets one needs this fixture.
class LanguageControllerTest : public localisation_test::WorldTest {};

// Turkish is the last of three entries, so a choice that merely took the first would read PLAY and
// fail.
TEST_F(LanguageControllerTest, TheDeviceLanguageChoosesItsDocument) {
    auto controller = Controller({{SystemLanguage::English, kEnglish},
                                  {SystemLanguage::German, kGerman},
                                  {SystemLanguage::Turkish, kTurkish}});
    SetDeviceLanguage(SystemLanguage::Turkish);
    EXPECT_EQ(controller->GetString("menu_play"), "OYNA");
    EXPECT_EQ(controller->GetGameLanguage(), SystemLanguage::Turkish);
}

// Japanese matches no entry, so the first entry is used as a whole. GetGameLanguage names the
// language of the entry in use, English here, and not the one the device reports.
TEST_F(LanguageControllerTest, ALanguageWithoutAnEntryGetsTheFirstEntrysTextsAndFont) {
    auto english = FontNamed("english");
    auto controller = Controller({{SystemLanguage::English, kEnglish, english},
                                  {SystemLanguage::German, kGerman, FontNamed("german")}});
    SetDeviceLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(controller->GetString("menu_play"), "PLAY");
    EXPECT_EQ(controller->GetGameLanguage(), SystemLanguage::English);
    EXPECT_EQ(controller->GetFont(), english);
}

TEST_F(LanguageControllerTest, AnUnknownDeviceLanguageFallsBackToo) {
    auto controller =
        Controller({{SystemLanguage::English, kEnglish}, {SystemLanguage::German, kGerman}});
    SetDeviceLanguage(SystemLanguage::Unknown);
    EXPECT_EQ(controller->GetString("menu_play"), "PLAY");
}

// The first German entry holds the English text on purpose, so the answer tells which entry was
// used: PLAY would mean entry 0, SPIELEN means entry 1.
TEST_F(LanguageControllerTest, WhenTheFirstAndALaterEntryShareALanguageTheLaterOneIsUsed) {
    auto controller =
        Controller({{SystemLanguage::German, kEnglish}, {SystemLanguage::German, kGerman}});
    SetDeviceLanguage(SystemLanguage::German);
    EXPECT_EQ(controller->GetString("menu_play"), "SPIELEN");
    // ...while the index answers the first.
    EXPECT_EQ(controller->GetLanguageIndex(SystemLanguage::German), 0);
}

TEST_F(LanguageControllerTest, TheDocumentIsChosenOnceAndKept) {
    auto controller =
        Controller({{SystemLanguage::English, kEnglish}, {SystemLanguage::German, kGerman}});
    SetDeviceLanguage(SystemLanguage::German);
    // This lookup fixes the German document, and the device's change to English on the next line
    // no longer reaches the controller.
    EXPECT_EQ(controller->GetString("menu_play"), "SPIELEN");
    SetDeviceLanguage(SystemLanguage::English);
    EXPECT_EQ(controller->GetString("menu_play"), "SPIELEN");
    // Naming a language replaces the document already held. The device has said English since
    // before the previous lookup, which still read SPIELEN, so the switch comes from this call
    // alone.
    controller->InitializeWithLanguage(SystemLanguage::English);
    EXPECT_EQ(controller->GetString("menu_play"), "PLAY");
    EXPECT_EQ(controller->GetGameLanguage(), SystemLanguage::English);
}

// The document stores a backslash and an n as two characters. GetString turns the pair into one
// line feed, while GetRawString returns it as stored.
TEST_F(LanguageControllerTest, EscapesTurnIntoBreaksOnlyThroughGetString) {
    auto controller = Controller({{SystemLanguage::English, kEnglish}});
    EXPECT_EQ(controller->GetString("lines"), "Line1\nLine2");
    EXPECT_EQ(controller->GetRawString("lines"), "Line1\\nLine2");
}

TEST_F(LanguageControllerTest, MissingSectionsAndKeysRead) {
    auto controller = Controller({{SystemLanguage::English,
                                   "[no_text]\nother=1\n[Greeting]\n"
                                   "text=Hi\n"}});
    // An absent section, a section without the key "text" and a name that differs only in case all
    // read "[]", so a caller cannot tell from the answer what was missing.
    for (const char* section : {"absent", "no_text", "greeting", ""}) {
        EXPECT_EQ(controller->GetString(section), "[]") << section;
        EXPECT_EQ(controller->GetRawString(section), "[]") << section;
    }
    // Under its exact spelling the section answers, so the miss on "greeting" above comes from
    // case alone.
    EXPECT_EQ(controller->GetString("Greeting"), "Hi");
}

TEST_F(LanguageControllerTest, AnEntryWithoutItsOwnFontUsesTheMainFont) {
    auto russian = FontNamed("russian");
    auto controller =
        Controller({{SystemLanguage::English, kEnglish},
                    {SystemLanguage::Russian, "[menu_play]\ntext=ИГРАТЬ\n", russian}});
    controller->InitializeWithLanguage(SystemLanguage::English);
    // Fonts are compared as pointers: the entry without an override must return the very object in
    // mainGameFont, and another font of the same name would not pass.
    EXPECT_EQ(controller->GetFont(), controller->mainGameFont);
    controller->InitializeWithLanguage(SystemLanguage::Russian);
    EXPECT_EQ(controller->GetFont(), russian);
    EXPECT_EQ(controller->GetString("menu_play"), "ИГРАТЬ");
}

// The controller is made directly because the helper would give it a main font, and GetFont must
// return null here. The capture starts after construction and still counts the error, so the
// message comes from using the list and not from creating the controller.
TEST_F(LanguageControllerTest, AnEmptyListLogsOnceAndEveryLookupReadsBrackets) {
    LanguageController controller;
    engine::log::Capture log;
    EXPECT_EQ(controller.GetString("menu_play"), "[]");
    EXPECT_EQ(controller.GetRawString("menu_play"), "[]");
    EXPECT_EQ(controller.GetFormatedString("menu_play", 1), "[]");
    // The three lookups above share one error. The wording is matched as it stands, so a change to
    // the logged message has to be made here too.
    EXPECT_EQ(log.Count(engine::log::Level::Error, "List of languages data is emmpty!"), 1u);
    EXPECT_TRUE(controller.GetSupportedLanguages().empty());
    EXPECT_EQ(controller.GetLanguageIndex(SystemLanguage::English), -1);
    EXPECT_EQ(controller.GetFont(), nullptr);
}

TEST_F(LanguageControllerTest, SupportedLanguagesAndIndexesFollowTheList) {
    auto controller = Controller({{SystemLanguage::English, kEnglish},
                                  {SystemLanguage::German, kGerman},
                                  {SystemLanguage::Turkish, kTurkish}});
    EXPECT_EQ(
        controller->GetSupportedLanguages(),
        (std::vector{SystemLanguage::English, SystemLanguage::German, SystemLanguage::Turkish}));
    // Indexes are positions in the list counted from 0, so the third entry is 2. A language the
    // list lacks gives -1, which must be checked for before the result is used as an index.
    EXPECT_EQ(controller->GetLanguageIndex(SystemLanguage::Turkish), 2);
    EXPECT_EQ(controller->GetLanguageIndex(SystemLanguage::Polish), -1);
}

TEST_F(LanguageControllerTest, FormattedLookupsFillNumberedPlaceholders) {
    auto controller = Controller(
        {{SystemLanguage::English, "[place]\ntext=PLACE {0}\\nof {1}\n[two]\ntext={1}-{0}-{1}\n"}});
    EXPECT_EQ(controller->GetFormatedString("place", std::vector<std::string>{"2", "4"}),
              "PLACE 2\nof 4");
    // The raw variant still fills the placeholders and leaves only the backslash and n alone.
    EXPECT_EQ(controller->GetRawFormatedString("place", std::vector<std::string>{"2", "4"}),
              "PLACE 2\\nof 4");
    // Parameters may also be passed one by one and with mixed types: 7 becomes {0} and "x" becomes
    // {1}, so "{1}-{0}-{1}" reads x-7-x.
    EXPECT_EQ(controller->GetFormatedString("two", 7, "x"), "x-7-x");
    // A missing section reads as brackets here too, and the argument goes unused.
    EXPECT_EQ(controller->GetFormatedString("absent", 1), "[]");
}

struct PlaceholderCase {
    const char* format;
    std::vector<std::string> parameters;
    const char* expected;
};

// The number in a placeholder is read whole and counts from 0, so {10} takes the eleventh
// parameter. Doubled braces stand for one, which turns "{{0}} = {0}" with "a" into "{0} = a".
// Braces that are empty, hold a letter or a space, or are never closed stay as written.
TEST(LanguageControllerPlaceholders, FillWhatHasAParameterAndKeepTheRest) {
    const PlaceholderCase cases[] = {
        {"{0}", {"a"}, "a"},
        {"{0}{0}", {"a"}, "aa"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{{0}} = {0}", {"a"}, "{0} = a"},
        {"}}", {}, "}"},
        {"{1}", {"a"}, "{1}"},  // no such parameter: left as written, with a warning
        {"{x} {} { 0} {0", {"a"}, "{x} {} { 0} {0"},
        {"100%", {"a"}, "100%"},
        {"{0}", {"{1}"}, "{1}"},  // parameters are not read again
    };
    for (const PlaceholderCase& c : cases) {
        EXPECT_EQ(LanguageController::FillPlaceholders(c.format, c.parameters), c.expected)
            << c.format;
    }
}

// Only the pairs for line feed and tab are replaced; another pair, or a backslash at the end,
// stays as it is. The backslash has no escape of its own, so two of them before an n leave one
// backslash and a line break.
TEST(LanguageControllerEscapes, LineBreaksThenTabs) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\\nb", "a\nb"},
        {"a\\tb", "a\tb"},
        {"\\n\\t\\n", "\n\t\n"},
        {"a\\b", "a\\b"},
        {"\\", "\\"},
        {"end\\", "end\\"},
        {"\\\\n", "\\\n"},  // the second backslash and n make the break
        {"no escapes", "no escapes"},
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(LanguageController::Unescape(raw), expected) << raw;
    }
}

// The override needs both flags. Only the row with both set gives Polish, so a test language left
// switched on in the data has no effect outside a development build.
TEST(LanguageControllerChoice, TheTestLanguageOnlyInADevelopmentBuildThatAsks) {
    struct Case {
        bool overrideSystemLanguage;
        bool developmentBuild;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {false, true, SystemLanguage::German},
        {true, true, SystemLanguage::Polish},
        {false, false, SystemLanguage::German},
        {true, false, SystemLanguage::German},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            LanguageController::ChooseLanguage(SystemLanguage::German, c.overrideSystemLanguage,
                                               SystemLanguage::Polish, c.developmentBuild),
            c.expected)
            << c.overrideSystemLanguage << c.developmentBuild;
    }
}

TEST_F(LanguageControllerTest, ThisBuildsOverrideFollowsItsKind) {
    auto controller =
        Controller({{SystemLanguage::English, kEnglish}, {SystemLanguage::German, kGerman}});
    controller->overrideSystemLanguage = true;
    controller->testLanguage = SystemLanguage::German;
    SetDeviceLanguage(SystemLanguage::English);
    // The table above passes the kind of build as an argument, while here the controller takes it
    // from the build itself, so the expected text depends on the same constant. The device says
    // English, so SPIELEN can come only from the test language.
    EXPECT_EQ(controller->GetString("menu_play"), engine::kDevelopmentBuild ? "SPIELEN" : "PLAY");
}

}  // namespace
