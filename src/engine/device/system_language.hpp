/*
 * Defines the set of languages the engine tells apart and ties each to its text name. Locale codes
 * become enum values through LanguageFromCode, and values become names through LanguageName, which
 * searches the EnumNames specialization below. The enum and that table are separate lists that
 * must be kept in step by hand. Regional variants are not told apart: "pt-BR" and "pt-PT" both
 * give Portuguese.
 */
#pragma once
// The device's language, named the way the language assets name it (English, German, Russian).

#include <string>
#include <string_view>

#include "engine/core/reflect.hpp"

namespace engine {

// A new language needs a value here, a pair in EnumNames and at least one row in kCodes. Without
// the pair LanguageName returns "Unknown" for it; without the row no locale code leads to it. The
// values are numbered by position, so inserting one shifts the numbers of those after it.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    // One value covers four codes: "sh", "sr", "hr" and "bs".
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    // Means that no language matched. DetectSystemLanguage replaces it with English, but
    // LanguageFromCode does return it.
    Unknown,
};

// From an ISO 639-1 code or a locale such as "ru_RU.UTF-8" or "pt-BR"; Unknown when no language
// matches.
SystemLanguage LanguageFromCode(std::string_view code);
// The view refers to a string literal, so it stays valid for the whole run; a value missing from
// the table gives "Unknown".
std::string_view LanguageName(SystemLanguage language);
// The system's preferred language: SDL's preferred locales, else LC_ALL, LC_MESSAGES, LANG;
// English when none says anything.
SystemLanguage DetectSystemLanguage();

// Specializes the template from reflect.hpp, and has to be visible before any code uses EnumNames
// for this enum.
template <>
struct EnumNames<SystemLanguage> {
    // The array's length is deduced from its pairs, so no count needs updating, but a forgotten
    // pair raises no error either. Each name is wrapped in string_view so that all pairs have the
    // same type, which the deduction requires; bare literals would deduce const char* instead.
    static constexpr std::array names{
        std::pair{std::string_view("Afrikaans"), SystemLanguage::Afrikaans},
        std::pair{std::string_view("Arabic"), SystemLanguage::Arabic},
        std::pair{std::string_view("Basque"), SystemLanguage::Basque},
        std::pair{std::string_view("Belarusian"), SystemLanguage::Belarusian},
        std::pair{std::string_view("Bulgarian"), SystemLanguage::Bulgarian},
        std::pair{std::string_view("Catalan"), SystemLanguage::Catalan},
        std::pair{std::string_view("Chinese"), SystemLanguage::Chinese},
        std::pair{std::string_view("Czech"), SystemLanguage::Czech},
        std::pair{std::string_view("Danish"), SystemLanguage::Danish},
        std::pair{std::string_view("Dutch"), SystemLanguage::Dutch},
        std::pair{std::string_view("English"), SystemLanguage::English},
        std::pair{std::string_view("Estonian"), SystemLanguage::Estonian},
        std::pair{std::string_view("Faroese"), SystemLanguage::Faroese},
        std::pair{std::string_view("Finnish"), SystemLanguage::Finnish},
        std::pair{std::string_view("French"), SystemLanguage::French},
        std::pair{std::string_view("German"), SystemLanguage::German},
        std::pair{std::string_view("Greek"), SystemLanguage::Greek},
        std::pair{std::string_view("Hebrew"), SystemLanguage::Hebrew},
        std::pair{std::string_view("Hungarian"), SystemLanguage::Hungarian},
        std::pair{std::string_view("Icelandic"), SystemLanguage::Icelandic},
        std::pair{std::string_view("Indonesian"), SystemLanguage::Indonesian},
        std::pair{std::string_view("Italian"), SystemLanguage::Italian},
        std::pair{std::string_view("Japanese"), SystemLanguage::Japanese},
        std::pair{std::string_view("Korean"), SystemLanguage::Korean},
        std::pair{std::string_view("Latvian"), SystemLanguage::Latvian},
        std::pair{std::string_view("Lithuanian"), SystemLanguage::Lithuanian},
        std::pair{std::string_view("Norwegian"), SystemLanguage::Norwegian},
        std::pair{std::string_view("Polish"), SystemLanguage::Polish},
        std::pair{std::string_view("Portuguese"), SystemLanguage::Portuguese},
        std::pair{std::string_view("Romanian"), SystemLanguage::Romanian},
        std::pair{std::string_view("Russian"), SystemLanguage::Russian},
        std::pair{std::string_view("SerboCroatian"), SystemLanguage::SerboCroatian},
        std::pair{std::string_view("Slovak"), SystemLanguage::Slovak},
        std::pair{std::string_view("Slovenian"), SystemLanguage::Slovenian},
        std::pair{std::string_view("Spanish"), SystemLanguage::Spanish},
        std::pair{std::string_view("Swedish"), SystemLanguage::Swedish},
        std::pair{std::string_view("Thai"), SystemLanguage::Thai},
        std::pair{std::string_view("Turkish"), SystemLanguage::Turkish},
        std::pair{std::string_view("Ukrainian"), SystemLanguage::Ukrainian},
        std::pair{std::string_view("Vietnamese"), SystemLanguage::Vietnamese},
        std::pair{std::string_view("Unknown"), SystemLanguage::Unknown},
    };
};
}  // namespace engine
