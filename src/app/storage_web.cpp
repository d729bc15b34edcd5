#include "app/storage.hpp"

namespace app {

// The page mounts the browser's storage here before the game starts (web/shell.html).
std::filesystem::path StorageFolder(const std::string& dataDir) {
    if (!dataDir.empty()) return dataDir;
    return "/springshot";
}

}  // namespace app
