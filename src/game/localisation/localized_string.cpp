/*
 * Replaces the text of a label with the string for its section; without a label it does nothing,
 * and without a controller it logs and keeps the old text.
 */
#include "game/localisation/localized_string.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/text.hpp"

void LocalizedString::Start() {
    engine::ui::Text* label = GetComponent<engine::ui::Text>();
    if (!label) return;
    if (!languageController) {
        engine::log::Error("{}: LocalizedString \"{}\" has no language controller",
                           gameObject().name(), sectionName);
        return;
    }
    label->text = languageController->GetString(sectionName);
}
