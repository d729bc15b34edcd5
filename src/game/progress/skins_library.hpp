#pragma once
// Every skin of the game in display order; the garage shows them, bots wear random ones, and
// the default ones are owned from the first start.
//
//   {"type": "SkinsLibrary", "skins": ["skins/classic.json", "skins/red.json"]}

#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/skin_data.hpp"

class SkinsLibrary : public engine::Asset {
public:
    std::vector<engine::AssetRef<SkinData>> skins;

    const std::vector<engine::AssetRef<SkinData>>& Skins() const { return skins; }
    // The first skin with exactly this id, or null.
    engine::AssetRef<SkinData> Find(const std::string& id) const;
    // A skin drawn from the engine's random source, or null for an empty library.
    engine::AssetRef<SkinData> GetRandom() const;
    // The game's library, whose default skins every player record owns from its creation.
    static constexpr const char* kPath = "skins/skins_library.json";

    // Owns every default skin and makes sure a skin the library knows is equipped (the last
    // default one, else the first skin), then saves the player record.
    void UnlockDefault() const;
    // The same on a record, without saving it; true when the record changed.
    bool UnlockDefault(PlayerData& record) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("skins", skins);
    }
};
