/*
 * Turns two calls from the panel's animation into a game event and the removal of the panel's own
 * object.
 */
#include "game/ui/ui_level_failed.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/game_actions.hpp"

void UI_LevelFailed::OnPanelHide() {
    GameActions::UI::FailedPanelCompleted.Raise();
}

void UI_LevelFailed::AnimationCompleted() {
    world().Destroy(gameObject());
}
