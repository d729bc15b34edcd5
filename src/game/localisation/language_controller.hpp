#pragma once
// The game's texts by language: the supported languages with their documents and fonts, the
// one chosen for the device, and lookups by section. The first entry is the fallback for a
// device language without an entry of its own.
//
//   {"type": "LanguageController", "mainGameFont": "fonts/dejavu_sans.json",
//    "languagesData": [{"language": "English", "textAsset": "languages/en.ini"},
//                      {"language": "Russian", "textAsset": "languages/ru.ini",
//                       "overrideFont": "fonts/other.json"}],
//    "overrideSystemLanguage": false, "testLanguage": "English"}
//
// The document is chosen and read on the first lookup and kept for the rest of the run. A
// section or key that is missing reads "[]", and so does every lookup while the list of
// languages is empty, so that a gap shows on screen instead of an empty label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/text_asset.hpp"
#include "engine/device/system_language.hpp"
#include "engine/ui/font_asset.hpp"
#include "fmt/format.h"
#include "game/localisation/ini_file.hpp"

class LanguageController : public engine::Asset {
public:
    struct LanguageData {
        engine::SystemLanguage language = engine::SystemLanguage::English;
        engine::AssetRef<engine::TextAsset> textAsset;
        engine::AssetRef<engine::ui::FontAsset> overrideFont;

        template <class V>
        void Reflect(V& v) {
            v.Field("language", language);
            v.Field("textAsset", textAsset);
            v.Field("overrideFont", overrideFont);
        }
    };

    static constexpr std::string_view LANGUAGE_KEY = "text";
    static constexpr std::string_view kMissing = "[]";

    engine::AssetRef<engine::ui::FontAsset> mainGameFont;
    std::vector<LanguageData> languagesData;
    bool overrideSystemLanguage = false;
    engine::SystemLanguage testLanguage = engine::SystemLanguage::English;

    engine::AssetRef<engine::ui::FontAsset> gameFont;
    engine::SystemLanguage gameLanguage = engine::SystemLanguage::Unknown;
    std::optional<IniFile> languageFile;

    std::string KindName() const override { return "LanguageController"; }

    // The device's language (the world's device, else the system's), or the test language in
    // a development build that asks for it.
    void Initialize();
    void InitializeWithLanguage(engine::SystemLanguage language);

    std::string GetRawString(std::string_view sectionName);
    std::string GetString(std::string_view sectionName);
    std::string GetFormatedString(std::string_view sectionName,
                                  const std::vector<std::string>& parameters);
    std::string GetRawFormatedString(std::string_view sectionName,
                                     const std::vector<std::string>& parameters);
    // Any printable values: GetFormatedString("level_completed_place", place).
    template <class... Args>
    std::string GetFormatedString(std::string_view sectionName, const Args&... args) {
        return GetFormatedString(sectionName, std::vector<std::string>{fmt::to_string(args)...});
    }

    int GetLanguageIndex(engine::SystemLanguage language) const;
    engine::SystemLanguage GetGameLanguage();
    engine::AssetRef<engine::ui::FontAsset> GetFont();
    std::vector<engine::SystemLanguage> GetSupportedLanguages() const;

    // The language a lookup starts from: the test language only when a development build asks.
    static engine::SystemLanguage ChooseLanguage(engine::SystemLanguage device,
                                                 bool overrideSystemLanguage,
                                                 engine::SystemLanguage testLanguage,
                                                 bool developmentBuild);
    // Backslash-n and backslash-t as a line break and a tab, in that order.
    static std::string Unescape(std::string_view raw);
    // "{0}", "{1}", ... filled from `parameters`; "{{" and "}}" are single braces. A placeholder
    // without a parameter is left as written.
    static std::string FillPlaceholders(std::string_view format,
                                        const std::vector<std::string>& parameters,
                                        std::string_view sectionName = {});

    template <class V>
    void Reflect(V& v) {
        v.Field("mainGameFont", mainGameFont);
        v.Field("languagesData", languagesData);
        v.Field("overrideSystemLanguage", overrideSystemLanguage);
        v.Field("testLanguage", testLanguage);
    }

private:
    // Chooses the document when none is loaded yet.
    void EnsureInitialized();

    bool reportedEmpty_ = false;
};
