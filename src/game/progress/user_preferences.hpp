#pragma once
// The app-wide owner of the player record. Created on first use, it loads the record once;
// callers change `playerData` and then call Save(). Nothing else is saved on its own: only a
// new record, which owns the default skins from its creation.
//
//   UserPreferences::instance()->playerData.levelId++;
//   UserPreferences::instance()->Save();

#include <filesystem>
#include <functional>
#include <string>

#include "game/foundation/singleton.hpp"
#include "game/progress/player_data.hpp"

class UserPreferences : public Singleton<UserPreferences> {
public:
    static constexpr const char* kDefaultFile = "/userPreferences.dat";

    // Appended as it stands to the storage folder, so it carries its own leading "/".
    std::string userPreferencesFile = kDefaultFile;
    PlayerData playerData;

    // Key (and IV) of the record's file, from the release settings; throws std::runtime_error
    // when they gave none.
    const std::string& DESKey() const;

    // Loads the stored record, and owns the game's default skins in it (equipping one when none
    // is), from its creation wherever the game starts.
    void Awake() override;
    // Replaces the record by the stored one when the file exists. A file that cannot be read
    // keeps the record as it was and is moved aside (see SaveFile::KeepDamaged), so that the
    // next save does not destroy it.
    void Load();
    // Told once a save lasts (true), or that it does not (false, the error logged).
    using Saved = std::function<void(bool lasts)>;

    // Writes the whole record. False when it could not be written (the error is logged); the
    // record in memory stays as it is. `saved`, when given, is told once: at once on the
    // desktop, and where the storage answers later (the browser's) only when it has answered,
    // its refusal logged as a full disk is.
    bool Save(Saved saved = {});
    // Back to a default record, written at once.
    bool Clear();
    // The record's file under `storageFolder`.
    std::filesystem::path FilePath(const std::filesystem::path& storageFolder) const;

    // The stored text of a record and back; Decode throws DesError or RecordJson::Error.
    static std::string Encode(const PlayerData& record, const std::string& key);
    static PlayerData Decode(const std::string& storedText, const std::string& key);

    template <class V>
    void Reflect(V& v) {
        v.Field("userPreferencesFile", userPreferencesFile);
    }

protected:
    bool SaveLocal(Saved saved = {});

private:
    // The default skins of the game's library (SkinsLibrary::kPath) owned, and one worn.
    void OwnDefaultSkins();
};
