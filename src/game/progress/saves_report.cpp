/*
 * Reads up to three save files and turns each into JSON without changing anything on disk. Build
 * hands each path and its own decoding step to one helper, which stores the record or collects the
 * error. The settings are passed in, so the keys and folder need not be those of the running
 * world.
 */
#include "game/progress/saves_report.hpp"

#include <exception>
#include <filesystem>
#include <functional>

#include "game/progress/des.hpp"
#include "game/progress/encrypted_file.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/save_file.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/user_preferences.hpp"

namespace {

// Null for a missing file; the decoded record otherwise. Throws for a file that cannot be read
// or decoded, with the file named.
engine::Json Decoded(const std::filesystem::path& path,
                     const std::function<engine::Json(const std::string&)>& decode) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    try {
        return decode(SaveFile::ReadAll(path));
    } catch (const std::exception& e) {
        throw std::runtime_error(path.string() + ": cannot be decoded: " + e.what());
    }
}

}  // namespace

SavesReport::Result SavesReport::Build(const ProgressSettings& settings) {
    Result result;
    if (settings.persistentDataPath.empty()) {
        result.errors.push_back("no storage folder is set");
        return result;
    }
    // Kept as text because the file names begin with a slash: "/data" plus "/seenads.dat" gives
    // "/data/seenads.dat", while joining them as paths would drop the folder.
    const std::string folder = settings.persistentDataPath.string();
    result.records = engine::Json::object();
    // Every file is looked at, so that one damaged file does not hide another.
    auto add = [&](const char* key, const std::filesystem::path& path,
                   const std::function<engine::Json(const std::string&)>& decode) {
        try {
            result.records[key] = Decoded(path, decode);
        } catch (const std::exception& e) {
            result.errors.push_back(e.what());
        }
    };
    add("userPreferences", folder + UserPreferences::kDefaultFile, [&](const std::string& text) {
        return RecordJson::ToJson(UserPreferences::Decode(text, settings.userPreferencesKey));
    });
    add("skinUnlock", EncryptedFile::GetPath(settings, SkinsUnlocker::FILE_NAME),
        [&](const std::string& text) {
            // Decrypts, reads into the typed record and writes that out again, so fields missing
            // from the file show their defaults and unknown keys disappear.
            return RecordJson::ToJson(RecordJson::Read<SkinsUnlocker::UnlockProgressData>(
                DES::DecryptFromBase64(text, settings.encryptedFileKey)));
        });
    // This file is plain JSON and goes into the report as parsed, with no key and no typed record.
    add("seenAds", folder + kSeenAdsFile,
        [](const std::string& text) { return engine::ParseJson(text); });
    // One failure also discards the records that did decode, so a caller gets either the full set
    // or the errors.
    if (!result.errors.empty()) result.records = nullptr;
    return result;
}
