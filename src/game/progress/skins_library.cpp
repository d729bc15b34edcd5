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

engine::AssetRef<SkinData> SkinsLibrary::GetRandomExcept(const std::string& id) const {
    std::vector<engine::AssetRef<SkinData>> others;
    for (const auto& skin : skins)
        if (skin && skin->ID() != id) others.push_back(skin);
    return others.empty() ? GetRandom() : ListExtension::GetRandom(others);
}

engine::AssetRef<SkinData> SkinsLibrary::Fallback() const {
    engine::AssetRef<SkinData> lastDefault;
    for (const auto& skin : skins)
        if (skin && skin->IsDefault()) lastDefault = skin;
    return lastDefault ? lastDefault : (skins.empty() ? nullptr : skins.front());
}

engine::AssetRef<SkinData> SkinsLibrary::EquippedOrFallback(const std::string& id) const {
    engine::AssetRef<SkinData> skin = Find(id);
    return skin ? skin : Fallback();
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
    for (const auto& skin : skins) {
        if (skin && skin->IsDefault()) {
            changed = !owned.IsUnlocked(*skin) || changed;
            owned.Unlock(*skin);
        }
    }
    // Nothing equipped yet, or a skin an update took out of the library.
    if (!Find(owned.Equiped())) {
        if (const engine::AssetRef<SkinData> fallback = Fallback()) {
            owned.Equip(*fallback);
        } else {
            engine::log::Warning("Skins library {} holds no skin to equip", name());
        }
    }
    return changed || owned.Equiped() != before;
}
