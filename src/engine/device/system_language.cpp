/*
 * Turns locale text into a SystemLanguage and finds the user's preferred one. DetectSystemLanguage
 * feeds SDL's locales, then environment variables, through LanguageFromCode and takes the first
 * that is recognised. LanguageFromCode cuts the text down to its language part and looks that up
 * in kCodes, while LanguageName goes the other way through the EnumNames table.
 */
#include "engine/device/system_language.hpp"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

struct CodeEntry {
    std::string_view code;
    SystemLanguage language;
};

// Codes must be lower case, as the lookup lowers its input. Several codes may share a language:
// "iw" and "he" both give Hebrew, "nb", "nn" and "no" Norwegian.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

}  // namespace

SystemLanguage LanguageFromCode(std::string_view code) {
    // The language part ends at the first territory, encoding or modifier mark.
    std::string lang;
    for (char c : code) {
        // "pt_BR.UTF-8" stops at the underscore and leaves "pt"; text without a mark is used
        // whole.
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const CodeEntry& e : kCodes) {
        // The whole code must match, so "fil" is not taken for "fi".
        if (e.code == lang) return e.language;
    }
    return SystemLanguage::Unknown;
}

std::string_view LanguageName(SystemLanguage language) {
    for (const auto& [name, value] : EnumNames<SystemLanguage>::names) {
        if (value == language) return name;
    }
    return "Unknown";
}

SystemLanguage DetectSystemLanguage() {
    // SDL reads the desktop's settings (and the phone's, later); no video subsystem is needed.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        SystemLanguage found = SystemLanguage::Unknown;
        // SDL ends the array with an entry whose language is null. Unrecognised locales are passed
        // over in order of preference.
        for (SDL_Locale* l = locales; l->language && found == SystemLanguage::Unknown; ++l) {
            found = LanguageFromCode(l->language);
        }
        // One call frees the whole array; found is an enum value and does not point into it.
        SDL_free(locales);
        if (found != SystemLanguage::Unknown) return found;
    }
    // An unrecognised value does not end the search: with LC_ALL=C and LANG=de_DE.UTF-8 the result
    // is German.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        // "C" and "POSIX" say nothing about a language.
        const SystemLanguage l = LanguageFromCode(value);
        if (l != SystemLanguage::Unknown) return l;
    }
    // Callers thus get a real language, never Unknown.
    return SystemLanguage::English;
}

}  // namespace engine
