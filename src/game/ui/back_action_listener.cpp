/*
 * Joins the back stack when enabled, leaves it when disabled and fires its event when called.
 */
#include "game/ui/back_action_listener.hpp"

#include "game/ui/back_manager.hpp"

void BackActionListener::OnEnable() {
    // Kept so that OnDisable leaves the same manager.
    manager_ = BackManager::instance();
    if (BackManager* manager = manager_.get()) manager->RegisterObject(this);
}

void BackActionListener::OnDisable() {
    if (BackManager* manager = manager_.get()) manager->UnregisterObject(this);
}

void BackActionListener::OnBackAction() {
    onBackAction.Invoke();
}
