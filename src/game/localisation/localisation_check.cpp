/*
 * Finds gaps in the game's translations and returns them as lines of text, changing nothing it
 * looks at. One entry point compares the section names of each language's document with those of
 * the first entry; the other walks an object tree and looks up each label's section in all the
 * documents of that label's own controller. Both parse the documents with the parser the game's
 * lookups use, so a skipped or repeated line counts here as it does in play.
 */
#include "game/localisation/localisation_check.hpp"

#include <cctype>
#include <set>

#include "engine/ui/text.hpp"
#include "game/localisation/localized_string.hpp"

namespace {

IniFile DocumentOf(const LanguageController::LanguageData& entry) {
    // An entry without a document parses as an empty one, so every section is missing from it.
    return IniFile::Parse(entry.textAsset ? entry.textAsset->text : std::string());
}

std::string DocumentName(const LanguageController::LanguageData& entry) {
    const std::string language(engine::LanguageName(entry.language));
    return entry.textAsset ? language + " (" + entry.textAsset->name() + ")" : language;
}

std::string Quoted(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += "\"" + n + "\"";
    }
    return out;
}

// Words, in any script; digits, signs and placeholders alone need no translation. Symbols from
// U+2190 to U+2BFF (arrows, shapes, music notes: the icons of buttons) are signs too.
bool HasWords(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The arrow U+2192 is E2 86 92 in UTF-8: the second byte, 86, picks out the range, and i
        // += 2 with the loop's own step passes the whole character.
        if (c == 0xE2 && i + 2 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x86 && next <= 0xAF) {
                i += 2;
                continue;
            }
        }
        // Other bytes from 0x80 up belong to non-ASCII characters and count as words without being
        // decoded.
        if (std::isalpha(c) || c >= 0x80) return true;
    }
    return false;
}

void CheckObject(const engine::GameObject& object, const std::string& path,
                 const std::string& where, std::vector<std::string>& problems) {
    const std::vector<LocalizedString*> labels = object.GetComponents<LocalizedString>();
    // An object with a LocalizedString is not searched for fixed text, since its label is filled
    // at start.
    if (labels.empty()) {
        for (const engine::ui::Text* text : object.GetComponents<engine::ui::Text>()) {
            if (HasWords(text->text))
                problems.push_back(where + ": " + path + ": the text \"" + text->text +
                                   "\" shows in every language; give it a LocalizedString");
        }
    }
    for (const LocalizedString* label : labels) {
        const std::string at = where + ": " + path + ": ";
        const LanguageController* controller = label->languageController.get();
        if (!controller) {
            problems.push_back(at + "LocalizedString \"" + label->sectionName +
                               "\" has no language controller");
            continue;
        }
        // Reported on its own, because the loop below would run zero times and the label would
        // pass unnoticed.
        if (controller->languagesData.empty()) {
            problems.push_back(at + "the language controller lists no languages");
            continue;
        }
        for (const LanguageController::LanguageData& entry : controller->languagesData) {
            const IniFile document = DocumentOf(entry);
            // Looks for the key, not just the section, so a section holding other keys is still
            // reported. A key with an empty value passes. Each language that lacks it adds its own
            // line.
            if (!document.Get(label->sectionName, LanguageController::LANGUAGE_KEY)) {
                problems.push_back(at + "section \"" + label->sectionName + "\" has no " +
                                   std::string(LanguageController::LANGUAGE_KEY) + " in " +
                                   DocumentName(entry));
            }
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) {
        const engine::GameObject& child = *object.child(i);
        // The path grows by one name per level, as in "Menu/Play", so a problem line leads to the
        // exact object.
        CheckObject(child, path + "/" + child.name(), where, problems);
    }
}

}  // namespace

std::vector<std::string> LocalisationCheck::CheckDocuments(const LanguageController& controller,
                                                           const std::string& where) {
    std::vector<std::string> problems;
    if (controller.languagesData.empty()) {
        problems.push_back(where + ": the list of languages is empty");
        return problems;
    }
    const LanguageController::LanguageData& first = controller.languagesData.front();
    // The list keeps document order for the messages; the set below serves the membership tests.
    const std::vector<std::string> expected = DocumentOf(first).Sections();
    const std::set<std::string> expectedSet(expected.begin(), expected.end());
    for (const LanguageController::LanguageData& entry : controller.languagesData) {
        // Tested before the first entry is skipped, so that one is reported too. If it has no
        // document, nothing is expected and every section of the others shows up as extra.
        if (!entry.textAsset) {
            problems.push_back(where + ": " + DocumentName(entry) + " has no document");
            continue;
        }
        // Compares addresses, not languages, so only the reference entry itself is passed over.
        if (&entry == &first) continue;
        const std::vector<std::string> sections = DocumentOf(entry).Sections();
        const std::set<std::string> have(sections.begin(), sections.end());
        // With sections A and B in the first document and B and C in this one, missing is A and
        // extra is C.
        std::vector<std::string> missing, extra;
        for (const std::string& s : expected)
            if (!have.count(s)) missing.push_back(s);
        for (const std::string& s : sections)
            if (!expectedSet.count(s)) extra.push_back(s);
        if (!missing.empty())
            problems.push_back(where + ": " + DocumentName(entry) + " lacks sections of " +
                               DocumentName(first) + ": " + Quoted(missing));
        if (!extra.empty())
            problems.push_back(where + ": " + DocumentName(entry) + " has sections " +
                               DocumentName(first) + " lacks: " + Quoted(extra));
    }
    return problems;
}

std::vector<std::string> LocalisationCheck::CheckLabels(const engine::GameObject& root,
                                                        const std::string& where) {
    std::vector<std::string> problems;
    CheckObject(root, root.name(), where, problems);
    return problems;
}
