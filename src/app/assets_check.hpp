#pragma once
#include <filesystem>

#include "app/exit_code.hpp"

#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"

namespace app {

// Loads every scene, prefab and asset under the folder; logs each failure and fails if any.
ExitCode CheckAssets(const std::filesystem::path& assetsDir, const engine::Registry& registry,
                     engine::Project project);

}  // namespace app
