/*
 * Keeps the player record in memory and moves it to and from its file: the record becomes JSON,
 * then enciphered Base64 text, and comes back the same way in reverse. `Awake` starts from a
 * default record, lays the stored one over it and then adds the default skins, saving only if that
 * changed something. Failures in loading and saving are logged here instead of being thrown to the
 * caller.
 */
#include "game/progress/user_preferences.hpp"

#include <exception>

#include "engine/core/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/progress/des.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/save_file.hpp"
#include "game/progress/skins_library.hpp"

const std::string& UserPreferences::DESKey() const {
    return ProgressSettings::RequireKey(ProgressSettings::Of(world()).userPreferencesKey,
                                        "the player record");
}

std::filesystem::path UserPreferences::FilePath(const std::filesystem::path& storageFolder) const {
    // Joined as text: the path operator `/` would take the leading "/" of the file name as a new
    // root and drop the folder. "/data" gives "/data/userPreferences.dat".
    return storageFolder.string() + userPreferencesFile;
}

std::string UserPreferences::Encode(const PlayerData& record, const std::string& key) {
    return DES::EncryptToBase64(RecordJson::Write(record), key);
}

PlayerData UserPreferences::Decode(const std::string& storedText, const std::string& key) {
    PlayerData record = RecordJson::Read<PlayerData>(DES::DecryptFromBase64(storedText, key));
    // A record that parses but holds values out of range is refused like a broken one, so `Load`
    // moves its file aside too.
    if (const std::string wrong = record.OutOfRange(); !wrong.empty())
        throw RecordJson::Error(wrong);
    return record;
}

void UserPreferences::Awake() {
    playerData = PlayerData{};
    Load();
    // Must follow `Load`, which replaces the whole record and would discard skins given earlier.
    OwnDefaultSkins();
}

void UserPreferences::OwnDefaultSkins() {
    engine::AssetDatabase& assets = world().assets();
    // With an error code the file check reports failure as false instead of throwing out of
    // `Awake`.
    std::error_code ec;
    // A world without the game's skins (a test's own assets) has none to own.
    if (!std::filesystem::is_regular_file(
            assets.FileOf(engine::AssetDatabase::Normalize(SkinsLibrary::kPath)), ec))
        return;
    const std::shared_ptr<SkinsLibrary> library = assets.TryLoad<SkinsLibrary>(SkinsLibrary::kPath);
    if (library && library->UnlockDefault(playerData)) Save();
}

void UserPreferences::Load() {
    const std::filesystem::path folder = ProgressSettings::Of(world()).persistentDataPath;
    if (folder.empty()) {
        engine::log::Error("User Preferences: no storage folder is set, so nothing is loaded");
        return;
    }
    const std::filesystem::path path = FilePath(folder);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::log::Info("User Preferences not exists");
        return;
    }
    // The key is fetched apart from the decoding: a missing key says nothing about the file, which
    // therefore stays in place and is not set aside as damaged.
    std::string key;
    try {
        key = DESKey();
    } catch (const std::exception& e) {
        engine::log::Error("User Preferences: cannot read {}: {}", path.string(), e.what());
        return;
    }
    try {
        // The assignment happens only once reading and decoding have both succeeded, so an
        // exception leaves `playerData` untouched.
        playerData = Decode(SaveFile::ReadAll(path), key);
    } catch (const std::exception& e) {
        std::string kept;
        try {
            kept = "; the file is kept as " + SaveFile::KeepDamaged(path).string();
        } catch (const std::exception& copyError) {
            kept = std::string("; it could not be moved aside: ") + copyError.what();
        }
        engine::log::Error("User Preferences: cannot read {}: {}{}", path.string(), e.what(), kept);
    }
}

bool UserPreferences::Save(Saved saved) {
    return SaveLocal(std::move(saved));
}

bool UserPreferences::SaveLocal(Saved saved) {
    const std::filesystem::path folder = ProgressSettings::Of(world()).persistentDataPath;
    if (folder.empty()) {
        engine::log::Error("User Preferences: no storage folder is set, so nothing is saved");
        if (saved) saved(false);
        return false;
    }
    const std::filesystem::path path = FilePath(folder);
    // One error, the same one, whether the write fails at once or the storage refuses it later.
    auto failed = [path](const std::exception& e) {
        engine::log::Error("User Preferences: cannot save {}: {}", path.string(), e.what());
    };
    try {
        // The record is encoded before the call, so changes made to `playerData` while a late
        // answer is pending are not part of this save. The callback holds its own copies of the
        // path and of `saved`, as it may run after this method has returned.
        SaveFile::WriteAtomically(path, Encode(playerData, DESKey()),
                                  [failed, saved](const std::system_error* failure) {
                                      if (failure) failed(*failure);
                                      if (saved) saved(!failure);
                                  });
        return true;
    } catch (const std::exception& e) {
        failed(e);
        if (saved) saved(false);
        return false;
    }
}

bool UserPreferences::Clear() {
    playerData = PlayerData{};
    return SaveLocal();
}
