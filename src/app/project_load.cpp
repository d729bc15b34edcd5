/*
 * Turns a LoadError from reading project.json into a logged line and a false result.
 */
#include "app/project_load.hpp"

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"

namespace app {

bool LoadProject(const std::filesystem::path& assetsDir, engine::Project& project) {
    try {
        project = engine::Project::Load(assetsDir / "project.json");
        // Reached only after a successful load, so a failure keeps the earlier limits.
        engine::JsonReadLimits() = project.fileLimits;
        return true;
    } catch (const engine::LoadError& e) {
        engine::log::Error("{}", e.what());
        return false;
    }
}

}  // namespace app
