#pragma once
// Skins are earned one after another in a fixed order: every win adds a point, and at
// `unlockPoints` points the next skin is unlocked and equipped. The order and the points so far
// are kept in their own enciphered file, "su.dat".
//
//   {"type": "SkinsUnlocker", "skinsLibrary": "skins/skins_library.json", "unlockPoints": 5}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/reflect.hpp"
#include "game/progress/skin_unlock_progress.hpp"
#include "game/progress/skins_library.hpp"

class SkinsUnlocker : public engine::Asset {
public:
    static constexpr const char* FILE_NAME = "su.dat";

    // The stored progress.
    struct UnlockProgressData {
        // Every non-default skin in library order, fixed when first built: skins added to the
        // library later never enter it.
        std::vector<std::string> skinsOrder;
        // Still to earn in this pass; the first is the one being earned.
        std::vector<std::string> skins;
        // Points towards the first of `skins`.
        std::int32_t progress = 0;

        bool operator==(const UnlockProgressData&) const = default;

        template <class V>
        void Reflect(V& v) {
            v.Field("skinsOrder", skinsOrder);
            v.Field("skins", skins);
            v.Field("progress", progress);
        }
    };

    engine::AssetRef<SkinsLibrary> skinsLibrary;
    std::int32_t unlockPoints = 5;
    // The largest progress file read; a larger one is damaged.
    std::int32_t maxFileBytes = 64 << 10;

    // Adds the points, unlocks and equips the skin when they complete it (saving the player
    // record first), and saves the progress. After the last skin of the order a new pass
    // starts from the first one.
    SkinUnlockProgress IncrementProgress(int amount);

    // The progress in memory; empty until the first increment of the run loads it.
    const std::optional<UnlockProgressData>& unlockData() const { return unlockData_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("skinsLibrary", skinsLibrary);
        v.Field("unlockPoints", unlockPoints);
        v.Field("maxFileBytes", maxFileBytes);
    }

private:
    void LoadProgress();
    // Drops from a read record the ids the library does not know and repeated ones.
    void KeepKnownSkins(UnlockProgressData& data) const;
    void SaveProgress();
    void InitializeSkinsOrder();
    void InitializeUnlockSkins();
    bool AreSkinInitialized() const;
    // Drops ids at the front of `skins` that the library no longer knows, starting a new pass
    // when the current one runs out. Null when nothing is left to earn.
    engine::AssetRef<SkinData> SkinBeingEarned();
    int Points() const;

    std::optional<UnlockProgressData> unlockData_;
};
