#pragma once
// Fills the text label of its object from the language document once, when it starts. The
// label keeps its own font, and later changes of language do not reach it.
//
//   {"type": "LocalizedString", "languageController": "languages/language_controller.json",
//    "sectionName": "menu_play"}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "game/localisation/language_controller.hpp"

class LocalizedString : public engine::Behaviour {
public:
    engine::AssetRef<LanguageController> languageController;
    std::string sectionName;

    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("languageController", languageController);
        v.Field("sectionName", sectionName);
    }
};
