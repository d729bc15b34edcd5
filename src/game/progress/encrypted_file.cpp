/*
 * Reads and writes small text files kept as the Base64 of DES under the settings'
 * encryptedFileKey. A read resolves the path, loads the stored text and deciphers it; a write
 * enciphers first and hands the result to SaveFile to replace the file. The overloads without
 * settings pass ProgressSettings::Current() to those that take them.
 */
#include "game/progress/encrypted_file.hpp"

#include <stdexcept>

#include "engine/core/json.hpp"
#include "game/progress/des.hpp"
#include "game/progress/save_file.hpp"

std::filesystem::path EncryptedFile::GetPath(const ProgressSettings& settings,
                                             const std::string& fileName) {
    // A relative folder would put the saves wherever the game happened to be started.
    if (settings.persistentDataPath.empty()) {
        throw std::runtime_error("no storage folder is set for " + fileName);
    }
    // Joining as text keeps the folder even for a name with a leading slash: "/data" and
    // "/seenads.dat" give "/data//seenads.dat", where the path operator / would yield just
    // "/seenads.dat".
    std::string path = settings.persistentDataPath.string();
    for (const std::string& part : {std::string(DEEP_PATH), fileName}) {
        if (part.empty()) continue;
        if (!path.empty() && path.back() != '/') path += '/';
        path += part;
    }
    return path;
}

bool EncryptedFile::FileExists(const ProgressSettings& settings, const std::string& fileName) {
    if (settings.persistentDataPath.empty()) return false;
    // With an error code, a failed lookup counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(GetPath(settings, fileName), ec);
}

std::string EncryptedFile::ReadFile(const ProgressSettings& settings, const std::string& fileName) {
    return ReadFile(settings, fileName, engine::JsonReadLimits().maxBytes);
}

std::string EncryptedFile::ReadFile(const ProgressSettings& settings, const std::string& fileName,
                                    size_t maxBytes) {
    // A missing file returns before the key is required. The limit applies to the Base64 text on
    // disk, not to the deciphered content.
    if (!FileExists(settings, fileName)) return "";
    return DES::DecryptFromBase64(
        SaveFile::ReadAll(GetPath(settings, fileName), maxBytes),
        ProgressSettings::RequireKey(settings.encryptedFileKey, fileName.c_str()));
}

void EncryptedFile::WriteFile(const ProgressSettings& settings, const std::string& fileName,
                              const std::string& content, SaveFile::Lasts lasts) {
    const std::filesystem::path path = GetPath(settings, fileName);
    // Enciphering finishes before WriteAtomically starts, so a missing key throws with the old
    // file untouched.
    SaveFile::WriteAtomically(
        path,
        DES::EncryptToBase64(
            content, ProgressSettings::RequireKey(settings.encryptedFileKey, fileName.c_str())),
        std::move(lasts));
}

bool EncryptedFile::FileExists(const std::string& fileName) {
    return FileExists(ProgressSettings::Current(), fileName);
}

std::string EncryptedFile::ReadFile(const std::string& fileName) {
    return ReadFile(ProgressSettings::Current(), fileName);
}

std::string EncryptedFile::ReadFile(const std::string& fileName, size_t maxBytes) {
    return ReadFile(ProgressSettings::Current(), fileName, maxBytes);
}

void EncryptedFile::WriteFile(const std::string& fileName, const std::string& content,
                              SaveFile::Lasts lasts) {
    WriteFile(ProgressSettings::Current(), fileName, content, std::move(lasts));
}
