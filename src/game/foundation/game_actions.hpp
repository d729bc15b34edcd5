#pragma once
// The game's notice board: static event lists through which the race controller, the cars, the
// finish, the camera, the garage and the menus talk without holding references to each other.
// The lists outlive scene loads, so every listener registers when it is enabled and removes the
// same handler when it is disabled:
//
//   void OnEnable() override { GameActions::SetControllState.Register(this, &X::SetInputState); }
//   void OnDisable() override { GameActions::SetControllState.Unregister(this, &X::SetInputState);
//   }

#include "engine/core/action.hpp"
#include "engine/core/asset.hpp"

class CarController;
class SkinData;

class GameActions {
public:
    // Input on or off for every car; the race start switches it on.
    static engine::Action<bool> SetControllState;
    // The skin now equipped, after it has been saved.
    static engine::Action<const engine::AssetRef<SkinData>&> OnSkinEquiped;
    // The skin the player asks to equip.
    static engine::Action<const engine::AssetRef<SkinData>&> OnSkinEquipRequest;
    static engine::Action<> OnGameStart;
    static engine::Action<> OnTutorialCompleted;
    // A car on its first frame.
    static engine::Action<CarController&> OnCarSpawned;
    // Once per car crossing the finish.
    static engine::Action<CarController&> OnFinishEnter;
    // A car about to be destroyed; the race controller re-creates it.
    static engine::Action<CarController&> OnCarDestroyed;
    static engine::Action<> OnLevelRestarted;
    // A car's driver starts drawing it back, lets it go, and its wheels touch down after a flick.
    static engine::Action<CarController&> OnCarAiming;
    static engine::Action<CarController&> OnCarFlicked;
    static engine::Action<CarController&> OnCarLanded;
    // A car entering a checkpoint's box.
    static engine::Action<CarController&> OnCheckpointPassed;
    // A skin the player has just earned, after it has been added to the record.
    static engine::Action<const engine::AssetRef<SkinData>&> OnSkinUnlocked;

    // Events that concern screens.
    class UI {
    public:
        static engine::Action<> HideMenu;
        static engine::Action<> FailedPanelCompleted;
    };
};
