#include "game/progress/skins_unlocker.hpp"

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/encrypted_file.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/save_file.hpp"
#include "game/progress/user_preferences.hpp"

int SkinsUnlocker::Points() const {
    // Fewer than one point per skin would unlock without a win, or divide by zero.
    return std::max(1, static_cast<int>(unlockPoints));
}

bool SkinsUnlocker::AreSkinInitialized() const {
    return unlockData_ && !unlockData_->skinsOrder.empty() && !unlockData_->skins.empty();
}

void SkinsUnlocker::LoadProgress() {
    unlockData_ = UnlockProgressData{};
    if (EncryptedFile::KEY().empty()) {
        engine::log::Error("Skin progress: cannot read {}: the release settings give no key",
                           FILE_NAME);
    } else if (EncryptedFile::FileExists(FILE_NAME)) {
        try {
            unlockData_ = RecordJson::Read<UnlockProgressData>(
                EncryptedFile::ReadFile(FILE_NAME, static_cast<size_t>(std::max(maxFileBytes, 0))));
            KeepKnownSkins(*unlockData_);
        } catch (const std::exception& e) {
            // A fresh start of the skin progress; the damaged file is kept for whoever looks.
            std::string kept;
            try {
                const ProgressSettings& settings = ProgressSettings::Current();
                kept = "; the file is kept as " +
                       SaveFile::KeepDamaged(EncryptedFile::GetPath(settings, FILE_NAME)).string();
            } catch (const std::exception& copyError) {
                kept = std::string("; it could not be moved aside: ") + copyError.what();
            }
            engine::log::Error("Skin progress: cannot read {}: {}{}", FILE_NAME, e.what(), kept);
        }
    }
    unlockData_->progress = std::clamp(unlockData_->progress, 0, Points());
    if (unlockData_->skins.empty()) {
        InitializeSkinsOrder();
        InitializeUnlockSkins();
    }
}

void SkinsUnlocker::KeepKnownSkins(UnlockProgressData& data) const {
    if (!skinsLibrary) return;
    // Each list keeps the first mention of each skin the library has, so neither outgrows the
    // library however many names the file lists; one look-up a name.
    std::unordered_set<std::string_view> known;
    for (const auto& skin : skinsLibrary->Skins()) {
        if (skin) known.insert(skin->ID());
    }
    const auto keep = [&](std::vector<std::string>& ids) {
        std::unordered_set<std::string> seen;
        std::erase_if(ids, [&](const std::string& id) {
            return !known.contains(id) || !seen.insert(id).second;
        });
    };
    keep(data.skinsOrder);
    if (data.skins.empty()) return;  // the points go to the first skin of a new pass
    const std::string earning = data.skins.front();
    keep(data.skins);
    // The points belonged to a skin that is gone.
    if (data.skins.empty() || data.skins.front() != earning) data.progress = 0;
}

void SkinsUnlocker::InitializeSkinsOrder() {
    if (!unlockData_->skinsOrder.empty() || !skinsLibrary) return;
    for (const auto& skin : skinsLibrary->Skins()) {
        if (skin && !skin->IsDefault()) unlockData_->skinsOrder.push_back(skin->ID());
    }
}

void SkinsUnlocker::InitializeUnlockSkins() {
    unlockData_->skins = unlockData_->skinsOrder;
}

void SkinsUnlocker::SaveProgress() {
    auto failed = [](const std::exception& e) {
        engine::log::Error("Skin progress: cannot save {}: {}", FILE_NAME, e.what());
    };
    try {
        // Where the storage answers later (the browser's), its refusal is reported the same way.
        EncryptedFile::WriteFile(FILE_NAME, RecordJson::Write(*unlockData_),
                                 [failed](const std::system_error* failure) {
                                     if (failure) failed(*failure);
                                 });
    } catch (const std::exception& e) {
        failed(e);
    }
}

engine::AssetRef<SkinData> SkinsUnlocker::SkinBeingEarned() {
    if (!skinsLibrary) return nullptr;
    std::vector<std::string>& skins = unlockData_->skins;
    for (int pass = 0; pass < 2; ++pass) {
        // The unknown ids at the front go in one erase: a record of many unknown names is
        // dropped in one pass over it, not one shift of the whole list per name.
        engine::AssetRef<SkinData> skin;
        const auto known = std::find_if(skins.begin(), skins.end(), [&](const std::string& id) {
            skin = skinsLibrary->Find(id);
            return static_cast<bool>(skin);
        });
        if (known != skins.begin()) {
            skins.erase(skins.begin(), known);
            unlockData_->progress = 0;
        }
        if (skin) return skin;
        InitializeUnlockSkins();
    }
    return nullptr;
}

SkinUnlockProgress SkinsUnlocker::IncrementProgress(int amount) {
    if (!AreSkinInitialized()) LoadProgress();
    SkinUnlockProgress result;
    result.skin = SkinBeingEarned();
    // A library without skins to earn: nothing changes and nothing is written.
    if (!result.skin) return result;

    const int points = Points();
    int& progress = unlockData_->progress;
    result.oldProgress = static_cast<float>(progress) / static_cast<float>(points);
    // In a wide type: a huge amount must not wrap round to a loss.
    progress = static_cast<int>(std::clamp<long long>(static_cast<long long>(progress) + amount, 0,
                                                      static_cast<long long>(points)));
    result.progress = static_cast<float>(progress) / static_cast<float>(points);
    result.points = progress;
    result.pointsNeeded = points;

    if (result.progress >= 1.0f) {
        // The skin leaves the list only when the player record takes it; without a record (the
        // game is quitting) the points stay full and the next win unlocks it.
        if (UserPreferences* preferences = UserPreferences::instance()) {
            preferences->playerData.skinsManager.Unlock(*result.skin);
            preferences->playerData.skinsManager.Equip(*result.skin);
            // The record owns the skin before the progress lets it go: a kill between the two
            // saves then costs at most the next win's point, never the skin.
            preferences->Save();
            unlockData_->skins.erase(unlockData_->skins.begin());
            progress = 0;
            if (unlockData_->skins.empty()) InitializeUnlockSkins();
            GameActions::OnSkinUnlocked.Raise(result.skin);
        } else {
            engine::log::Warning(
                "Skin progress: no player record to unlock {} into; it stays earned",
                result.skin->ID());
        }
    }
    SaveProgress();
    return result;
}
