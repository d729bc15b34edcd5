/*
 * Stays registered for the level-restarted notice only between enable and disable, so a disabled
 * listener relays nothing; both calls must name the same object and method.
 */
#include "game/hazards/level_restart_listener.hpp"

#include "game/foundation/game_actions.hpp"

void LevelRestartListener::OnEnable() {
    GameActions::OnLevelRestarted.Register(this, &LevelRestartListener::OnLevelRestarted);
}

void LevelRestartListener::OnDisable() {
    GameActions::OnLevelRestarted.Unregister(this, &LevelRestartListener::OnLevelRestarted);
}

void LevelRestartListener::OnLevelRestarted() {
    LevelRestarted.Invoke();
}
