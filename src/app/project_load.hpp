#pragma once
// The project file under the assets folder, which every command reads first.

#include <filesystem>

#include "engine/core/project.hpp"

namespace app {

// Loads it and takes its file limits for every later read. False: the error line is logged.
bool LoadProject(const std::filesystem::path& assetsDir, engine::Project& project);

}  // namespace app
