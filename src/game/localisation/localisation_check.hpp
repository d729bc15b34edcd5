#pragma once
// What `springshot assets check` asks of the texts: every language document holds the same
// sections as the first (English) one, every label of a scene or prefab names a section that
// every language of its controller has, and no text with words skips the language documents.
// Each problem is one line naming where it is.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "game/localisation/language_controller.hpp"

class LocalisationCheck {
public:
    // `where` names the controller's file in the lines.
    static std::vector<std::string> CheckDocuments(const LanguageController& controller,
                                                   const std::string& where);
    // Every LocalizedString under `root` (inactive objects too); `where` names the file.
    static std::vector<std::string> CheckLabels(const engine::GameObject& root,
                                                const std::string& where);
};
