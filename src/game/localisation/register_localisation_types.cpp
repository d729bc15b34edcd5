/*
 * Ties each type name used in authored data to its class, so the names must match that data.
 */
#include "game/localisation/register_localisation_types.hpp"

#include "game/localisation/language_controller.hpp"
#include "game/localisation/localized_string.hpp"

void RegisterLocalisationTypes(engine::Registry& registry) {
    registry.Register<LanguageController>("LanguageController");
    registry.Register<LocalizedString>("LocalizedString");
}
