/*
 * Picks the storage folder from the first source that is set, creating nothing on disk.
 */
#include "app/storage.hpp"

#include <cstdlib>

namespace app {

std::filesystem::path StorageFolder(const std::string& dataDir) {
    if (!dataDir.empty()) return dataDir;
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "springshot";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "springshot";
    }
    return std::filesystem::current_path() / "springshot-data";
}

}  // namespace app
