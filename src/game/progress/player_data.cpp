/*
 * Ownership and the equipped skin are recorded by ID text alone, so two SkinData objects with the
 * same ID count as one skin, and changing an ID in the assets makes an owned skin look locked.
 */
#include "game/progress/player_data.hpp"

#include <algorithm>

#include "game/progress/skin_data.hpp"

bool PlayerData::SkinsSaver::IsUnlocked(const SkinData& skin) const {
    return std::find(unlockedSkinsProgress.begin(), unlockedSkinsProgress.end(), skin.ID()) !=
           unlockedSkinsProgress.end();
}

bool PlayerData::SkinsSaver::IsEquiped(const SkinData& skin) const {
    return skin.ID() == equipedSkin;
}

void PlayerData::SkinsSaver::Equip(const SkinData& skin) {
    equipedSkin = skin.ID();
}

void PlayerData::SkinsSaver::Unlock(const SkinData& skin) {
    if (!IsUnlocked(skin)) unlockedSkinsProgress.push_back(skin.ID());
}
