#pragma once
// What the save code needs from the app: the storage folder the app was given, and the keys of
// the release. Kept per world, like the singletons, so that every world (every test) has its
// own. The app calls Configure once, right after it makes the world.

#include <filesystem>
#include <string>

namespace engine {
class World;
}

struct ProgressSettings {
    // The app's persistent storage folder; empty until the app sets it, and then nothing is
    // read or written.
    std::filesystem::path persistentDataPath;
    std::string encryptedFileKey;
    std::string userPreferencesKey;

    static ProgressSettings& Of(engine::World& world);
    // The settings of the running world; a blank set when no world runs.
    static const ProgressSettings& Current();
    // Sets the storage folder and takes the keys from the release settings asset. Returns false
    // when that asset is missing, or bad (the error is logged); the keys then stay as they were.
    static bool Configure(engine::World& world, std::filesystem::path storageFolder);
    // The key, or a std::runtime_error saying that the release settings gave none.
    static const std::string& RequireKey(const std::string& key, const char* what);
};
