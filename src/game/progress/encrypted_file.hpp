#pragma once
// Small enciphered files in the app's storage folder, named by a bare file name such as
// "su.dat". The file holds nothing but the Base64 text of DES (see des.hpp) with the release's
// file key. The plain forms use the running world's settings; the forms that take settings
// serve tools that read another folder.

#include <cstddef>
#include <filesystem>
#include <string>

#include "game/progress/progress_settings.hpp"
#include "game/progress/save_file.hpp"

class EncryptedFile {
public:
    // Sub-folder of the storage folder; empty, so the files lie in the storage folder itself.
    static constexpr const char* DEEP_PATH = "";

    // The key of these files, from the release settings.
    static const std::string& KEY() { return ProgressSettings::Current().encryptedFileKey; }

    // False too when no storage folder is set.
    static bool FileExists(const std::string& fileName);
    // The stored text deciphered, or "" when there is no such file (nothing is created). Throws
    // DesError for a file that cannot be deciphered, std::system_error for one that cannot be
    // read, and std::runtime_error when no key is set.
    static std::string ReadFile(const std::string& fileName);
    // The same for a file of at most `maxBytes`: a larger one throws std::system_error.
    static std::string ReadFile(const std::string& fileName, size_t maxBytes);
    // Replaces the whole file in one step (see save_file.hpp), telling `lasts` once it lasts.
    // Throws std::system_error, or std::runtime_error when no storage folder or key is set.
    static void WriteFile(const std::string& fileName, const std::string& content,
                          SaveFile::Lasts lasts = {});

    static bool FileExists(const ProgressSettings& settings, const std::string& fileName);
    static std::string ReadFile(const ProgressSettings& settings, const std::string& fileName);
    static std::string ReadFile(const ProgressSettings& settings, const std::string& fileName,
                                size_t maxBytes);
    static void WriteFile(const ProgressSettings& settings, const std::string& fileName,
                          const std::string& content, SaveFile::Lasts lasts = {});
    // Where the file lies: the storage folder, DEEP_PATH and the name, empty parts skipped.
    // Throws std::runtime_error when no storage folder is set.
    static std::filesystem::path GetPath(const ProgressSettings& settings,
                                         const std::string& fileName);
};
