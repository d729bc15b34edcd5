/*
 * Answers text lookups from one language document that is picked once and then kept. Each lookup
 * first makes sure a document is loaded; if none is, the device's or test language is matched
 * against the configured list, and the chosen entry sets the language, the font and the parsed
 * document together. A raw value is then unescaped, filled with parameters, or both, depending on
 * the getter called. The index and list queries read only the configured entries and load nothing.
 */
#include "game/localisation/language_controller.hpp"

#include "engine/core/build_kind.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"

using engine::SystemLanguage;

SystemLanguage LanguageController::ChooseLanguage(SystemLanguage device,
                                                  bool overrideSystemLanguage,
                                                  SystemLanguage testLanguage,
                                                  bool developmentBuild) {
    return developmentBuild && overrideSystemLanguage ? testLanguage : device;
}

void LanguageController::Initialize() {
    SystemLanguage device;
    if (engine::World* world = engine::World::Current()) {
        device = engine::Device::Of(*world).systemLanguage();
    } else {
        device = engine::DetectSystemLanguage();
    }
    InitializeWithLanguage(
        ChooseLanguage(device, overrideSystemLanguage, testLanguage, engine::kDevelopmentBuild));
}

void LanguageController::InitializeWithLanguage(SystemLanguage language) {
    if (languagesData.empty()) {
        // While the list is empty no document gets stored, so every lookup comes back here; the
        // flag keeps that to one log line.
        if (!reportedEmpty_) engine::log::Error("List of languages data is emmpty!");
        reportedEmpty_ = true;
        return;
    }
    const LanguageData* chosen = &languagesData.front();
    // Starts at 1 because the first entry already stands as the choice when nothing matches.
    for (std::size_t i = 1; i < languagesData.size(); ++i) {
        if (languagesData[i].language == language) {
            chosen = &languagesData[i];
            break;
        }
    }
    // The entry's language, not the one asked for: on a device whose language is not in the list,
    // the first entry's language is reported from here on.
    gameLanguage = chosen->language;
    gameFont = chosen->overrideFont;
    languageFile.reset();
    // An entry without a document answers every lookup with "[]", like a document without
    // the section.
    if (!chosen->textAsset)
        engine::log::Error("{}: the entry for {} has no document", name(),
                           engine::LanguageName(chosen->language));
    // Parsing an empty string still stores a document, which stops EnsureInitialized from choosing
    // again, and logging the error again, on every lookup.
    languageFile = IniFile::Parse(chosen->textAsset ? chosen->textAsset->text : std::string());
    engine::log::Info("texts in {} (asked for {})", engine::LanguageName(gameLanguage),
                      engine::LanguageName(language));
}

void LanguageController::EnsureInitialized() {
    if (!languageFile) Initialize();
}

std::string LanguageController::GetRawString(std::string_view sectionName) {
    EnsureInitialized();
    if (!languageFile) return std::string(kMissing);
    std::optional<std::string> value = languageFile->Get(sectionName, LANGUAGE_KEY);
    return value ? std::move(*value) : std::string(kMissing);
}

std::string LanguageController::Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    // Line breaks first, then tabs, each over the whole text.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash cannot itself be escaped: backslash, backslash, n gives one backslash and a
        // line break. A backslash at the very end of the text is kept.
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += raw[i];
        }
    }
    std::string result;
    result.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == 't') {
            result += '\t';
            ++i;
        } else {
            result += out[i];
        }
    }
    return result;
}

std::string LanguageController::GetString(std::string_view sectionName) {
    return Unescape(GetRawString(sectionName));
}

std::string LanguageController::FillPlaceholders(std::string_view format,
                                                 const std::vector<std::string>& parameters,
                                                 std::string_view sectionName) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are taken before placeholders, so "{{0}}" comes out as "{0}" and is not
        // filled.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t index = 0;
        // At most four digits are read, which keeps index at 9999 or below; a fifth digit is not
        // the "}" expected next, so the text stays as written.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i <= 4) {
            index = index * 10 + static_cast<std::size_t>(format[j] - '0');
            ++j;
        }
        // Only the brace is copied here; the characters after it go through the loop as usual, so
        // "{a}" comes out unchanged.
        if (j == i + 1 || j >= format.size() || format[j] != '}') {
            out += c;
            continue;
        }
        if (index >= parameters.size()) {
            engine::log::Warning("text \"{}\" has a placeholder {{{}}} but only {} parameters",
                                 sectionName, index, parameters.size());
            out.append(format.substr(i, j - i + 1));
        } else {
            out += parameters[index];
        }
        // Moves to the closing brace, which the loop then steps past. Inserted parameters are not
        // scanned again, so braces in them stay literal.
        i = j;
    }
    return out;
}

std::string LanguageController::GetFormatedString(std::string_view sectionName,
                                                  const std::vector<std::string>& parameters) {
    // Unescaping comes before filling, so a backslash followed by n inside a parameter is kept as
    // it is.
    return FillPlaceholders(GetString(sectionName), parameters, sectionName);
}

std::string LanguageController::GetRawFormatedString(std::string_view sectionName,
                                                     const std::vector<std::string>& parameters) {
    return FillPlaceholders(GetRawString(sectionName), parameters, sectionName);
}

int LanguageController::GetLanguageIndex(SystemLanguage language) const {
    for (std::size_t i = 0; i < languagesData.size(); ++i) {
        if (languagesData[i].language == language) return static_cast<int>(i);
    }
    return -1;
}

SystemLanguage LanguageController::GetGameLanguage() {
    EnsureInitialized();
    return gameLanguage;
}

engine::AssetRef<engine::ui::FontAsset> LanguageController::GetFont() {
    EnsureInitialized();
    return gameFont ? gameFont : mainGameFont;
}

std::vector<SystemLanguage> LanguageController::GetSupportedLanguages() const {
    std::vector<SystemLanguage> out;
    out.reserve(languagesData.size());
    for (const LanguageData& d : languagesData)
        out.push_back(d.language);
    return out;
}
