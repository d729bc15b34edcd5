/*
 * Answers look-ups in the skin list and brings a player record into line with it. The saving
 * `UnlockDefault` works on the shared record through the one that takes a record, which writes
 * nothing to disk itself. Empty entries in the list are passed over by the loops.
 */
#include "game/progress/skins_library.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/list_extension.hpp"
#include "game/progress/user_preferences.hpp"

engine::AssetRef<SkinData> SkinsLibrary::Find(const std::string& id) const {
    for (const auto& skin : skins) {
        if (skin && skin->ID() == id) return skin;
    }
    return nullptr;
}

engine::AssetRef<SkinData> SkinsLibrary::GetRandom() const {
    return ListExtension::GetRandom(skins);
}

void SkinsLibrary::UnlockDefault() const {
    UserPreferences* preferences = UserPreferences::instance();
    if (!preferences) return;  // the app is shutting down
    UnlockDefault(preferences->playerData);
    preferences->Save();
}

bool SkinsLibrary::UnlockDefault(PlayerData& record) const {
    PlayerData::SkinsSaver& owned = record.skinsManager;
    const std::string before = owned.Equiped();
    bool changed = false;
    engine::AssetRef<SkinData> lastDefault;
    for (const auto& skin : skins) {
        if (skin && skin->IsDefault()) {
            // `IsUnlocked` is asked before `Unlock`, or a newly given skin would look already
            // owned. `|| changed` keeps an earlier true when later skins were owned before.
            changed = !owned.IsUnlocked(*skin) || changed;
            owned.Unlock(*skin);
            lastDefault = skin;
        }
    }
    // Nothing equipped yet, or a skin an update took out of the library.
    if (!Find(owned.Equiped())) {
        // With defaults A and C around a non-default B, C is worn; without any default, the front
        // entry is.
        const engine::AssetRef<SkinData> fallback =
            lastDefault ? lastDefault : (skins.empty() ? nullptr : skins.front());
        if (fallback) {
            owned.Equip(*fallback);
        } else {
            engine::log::Warning("Skins library {} holds no skin to equip", name());
        }
    }
    return changed || owned.Equiped() != before;
}
