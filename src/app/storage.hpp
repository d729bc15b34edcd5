#pragma once
#include <filesystem>
#include <string>

namespace app {

// --data-dir, else $XDG_DATA_HOME/springshot, else ~/.local/share/springshot.
std::filesystem::path StorageFolder(const std::string& dataDir);

}  // namespace app
