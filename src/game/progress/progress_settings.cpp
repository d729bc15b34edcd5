/*
 * Keeps the save settings as a service of each world and fills them from the release asset.
 * Configure stores the folder before it looks for the keys, so a false result still leaves the new
 * folder in place.
 */
#include "game/progress/progress_settings.hpp"

#include <stdexcept>
#include <system_error>

#include "engine/core/world.hpp"
#include "game/foundation/release_settings.hpp"

ProgressSettings& ProgressSettings::Of(engine::World& world) {
    return world.Service<ProgressSettings>();
}

const ProgressSettings& ProgressSettings::Current() {
    static const ProgressSettings blank;
    engine::World* world = engine::World::Current();
    return world ? Of(*world) : blank;
}

bool ProgressSettings::Configure(engine::World& world, std::filesystem::path storageFolder) {
    ProgressSettings& settings = Of(world);
    settings.persistentDataPath = std::move(storageFolder);
    // Without release settings (a bare assets folder of a tool or test) the saves stay shut:
    // using them says so then.
    std::error_code ec;
    // An asset already in memory counts even with no file on disk; only when both are absent does
    // this return before trying a load.
    if (!world.assets().IsLoaded(ReleaseSettings::kPath) &&
        !std::filesystem::exists(world.assets().FileOf(ReleaseSettings::kPath), ec))
        return false;
    auto release = world.assets().TryLoad<ReleaseSettings>(ReleaseSettings::kPath);
    if (!release) return false;
    settings.encryptedFileKey = release->encryptedFileKey;
    settings.userPreferencesKey = release->userPreferencesKey;
    return true;
}

// Returns the very reference it was given, so the key passed in must outlive the result; a
// temporary string would leave it dangling.
const std::string& ProgressSettings::RequireKey(const std::string& key, const char* what) {
    if (key.empty()) {
        throw std::runtime_error(std::string("no key for ") + what +
                                 " is set: the release settings (" + ReleaseSettings::kPath +
                                 ") were not loaded");
    }
    return key;
}
