/*
 * Defines the static event lists of GameActions, so that every file which registers or raises an
 * event reaches the same list.
 */
#include "game/foundation/game_actions.hpp"

// A list declared in the header needs its one definition here, with the same argument type;
// leaving it out fails at link time once the list is used.
engine::Action<bool> GameActions::SetControllState;
engine::Action<const engine::AssetRef<SkinData>&> GameActions::OnSkinEquiped;
engine::Action<const engine::AssetRef<SkinData>&> GameActions::OnSkinEquipRequest;
engine::Action<> GameActions::OnGameStart;
engine::Action<> GameActions::OnTutorialCompleted;
engine::Action<CarController&> GameActions::OnCarSpawned;
engine::Action<CarController&> GameActions::OnFinishEnter;
engine::Action<CarController&> GameActions::OnCarDestroyed;
engine::Action<> GameActions::OnLevelRestarted;
engine::Action<CarController&> GameActions::OnCarAiming;
engine::Action<CarController&> GameActions::OnCarFlicked;
engine::Action<CarController&> GameActions::OnCarLanded;
engine::Action<CarController&> GameActions::OnCheckpointPassed;
engine::Action<const engine::AssetRef<SkinData>&> GameActions::OnSkinUnlocked;

engine::Action<> GameActions::UI::HideMenu;
engine::Action<> GameActions::UI::FailedPanelCompleted;
