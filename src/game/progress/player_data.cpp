/*
 * Tracks skins by ID alone, so the record holds no skin objects, and guards the level counters
 * against negative values and overflow.
 */
#include "game/progress/player_data.hpp"

#include <algorithm>
#include <limits>
#include <utility>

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

std::string PlayerData::OutOfRange() const {
    // Stops at the first negative one: levelId -3 gives "/levelId: -3 is below 0", whatever
    // levelCount holds.
    for (const auto& [name, value] : {std::pair{"levelId", levelId}, {"levelCount", levelCount}}) {
        if (value < 0)
            return "/" + std::string(name) + ": " + std::to_string(value) + " is below 0";
    }
    return "";
}

std::int32_t PlayerData::CountUp(std::int32_t counter) {
    // Tested before adding, as signed overflow is undefined: 4 gives 5, while 2147483647 stays.
    return counter == std::numeric_limits<std::int32_t>::max() ? counter : counter + 1;
}
