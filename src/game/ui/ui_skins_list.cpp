/*
 * Creates the skin tiles from the library and the saved record, then handles equip requests while
 * enabled. Awake gives each tile its ownership and selection once; afterwards the selection moves
 * through the event raised here. Both steps use the skinsManager held by UserPreferences and do
 * nothing when there is no instance.
 */
#include "game/ui/ui_skins_list.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/user_preferences.hpp"

void UI_SkinsList::Awake() {
    if (!skinsLibrary) {
        engine::log::Error("{}: UI_SkinsList has no skins library", gameObject().name());
        return;
    }
    if (!skinElementTemplate || !content) {
        engine::log::Error("{}: UI_SkinsList needs a tile template and a content rectangle",
                           gameObject().name());
        return;
    }
    UserPreferences* preferences = UserPreferences::instance();
    if (!preferences) return;
    const PlayerData::SkinsSaver& skins = preferences->playerData.skinsManager;
    engine::Transform& parent = content->transform();
    for (const engine::AssetRef<SkinData>& skin : skinsLibrary->Skins()) {
        // Empty library entries get no tile, so an index in tiles_ can differ from the one in
        // Skins().
        if (!skin) continue;
        engine::GameObject* made = world().Instantiate(*skinElementTemplate, &parent);
        UI_SkinViewElement* tile = made ? made->GetComponent<UI_SkinViewElement>() : nullptr;
        if (!tile) {
            engine::log::Error("{}: the tile template has no UI_SkinViewElement",
                               gameObject().name());
            // The same template serves every skin, so the first failure ends the loop, and the
            // object just made is removed.
            if (made) world().Destroy(made);
            return;
        }
        tile->Initialize(skin, skins.IsUnlocked(*skin), skins.IsEquiped(*skin));
        tiles_.emplace_back(tile);
    }
}

void UI_SkinsList::OnEnable() {
    GameActions::OnSkinEquipRequest.Register(this, &UI_SkinsList::OnSkinEquipRequest);
}

void UI_SkinsList::OnDisable() {
    GameActions::OnSkinEquipRequest.Unregister(this, &UI_SkinsList::OnSkinEquipRequest);
}

void UI_SkinsList::OnSkinEquipRequest(const engine::AssetRef<SkinData>& skin) {
    UserPreferences* preferences = UserPreferences::instance();
    if (!preferences || !skin) return;
    PlayerData::SkinsSaver& skins = preferences->playerData.skinsManager;
    // The record decides, not the tile's stored flag.
    if (!skins.IsUnlocked(*skin)) return;
    skins.Equip(*skin);
    preferences->Save();
    // Raised last, so listeners find the record already changed and Save already called.
    GameActions::OnSkinEquiped.Raise(skin);
}
