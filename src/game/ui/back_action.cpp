/*
 * Passes a back request on to the BackManager; without a manager nothing happens.
 */
#include "game/ui/back_action.hpp"

#include "game/ui/back_manager.hpp"

void BackAction::InvokeBackAction() {
    if (BackManager* manager = BackManager::instance()) manager->InvokeBackAction();
}
