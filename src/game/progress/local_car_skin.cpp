/*
 * Dresses the car once at the start from the saved record, then follows equip events while the
 * component is enabled. Both paths end in SetSkin, which relies on the setter looked up in Awake.
 */
#include "game/progress/local_car_skin.hpp"

#include "game/foundation/game_actions.hpp"
#include "game/progress/user_preferences.hpp"

void LocalCarSkin::Awake() {
    skinSetter = GetComponent<SkinSetter>();
}

void LocalCarSkin::OnEnable() {
    GameActions::OnSkinEquiped.Register(this, &LocalCarSkin::SetSkin);
}

void LocalCarSkin::OnDisable() {
    GameActions::OnSkinEquiped.Unregister(this, &LocalCarSkin::SetSkin);
}

void LocalCarSkin::Start() {
    UserPreferences* preferences = UserPreferences::instance();
    if (!preferences || !skinsLibrary) return;
    // An equipped id the library does not know leaves the model as authored.
    if (auto skin = skinsLibrary->Find(preferences->playerData.skinsManager.Equiped()))
        SetSkin(skin);
}

void LocalCarSkin::SetSkin(const engine::AssetRef<SkinData>& skin) {
    // An object with no setter, or an event carrying a null skin, changes nothing.
    if (SkinSetter* setter = skinSetter.get(); setter && skin) setter->SetSkin(*skin);
}
