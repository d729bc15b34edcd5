#include "app/game_app.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/assets_check.hpp"
#include "app/play_loop.hpp"
#include "app/play_run.hpp"
#include "app/project_load.hpp"
#include "app/storage.hpp"
#include "app/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/saves_report.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif

namespace app {

namespace {

// The decoded records as one JSON object on stdout; a damaged file: its error line and exit 1.
ExitCode ShowSaves(const Options& o, const std::filesystem::path& assetsDir,
                   const engine::Registry& registry, engine::Project project) {
    engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    ProgressSettings::Configure(world, StorageFolder(o.dataDir));
    const SavesReport::Result report = SavesReport::Build(ProgressSettings::Of(world));
    if (!report.errors.empty()) {
        for (const std::string& error : report.errors)
            engine::log::Error("{}", error);
        return ExitCode::Failed;
    }
    std::printf("%s\n",
                report.records.dump(2, ' ', false, engine::Json::error_handler_t::replace).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        engine::log::Error("cannot write the save records to the standard output");
        return ExitCode::Failed;
    }
    return ExitCode::Ok;
}

}  // namespace

ExitCode Run(const Options& o) {
    const std::filesystem::path assetsDir =
        o.assetsDir.empty() ? SPRINGSHOT_ASSETS_DIR : o.assetsDir;
    if (o.command == Command::Play) {
        auto run = std::make_unique<PlayRun>(o, assetsDir);
        const ExitCode started = run->Start();
        if (started != ExitCode::Ok) return started;
        return LoopUntilDone(std::move(run));
    }
    // The tools only look: they need no lock, keep the log as it is and create no folder.
    engine::log::Level level = engine::log::Level::Warning;
    engine::log::ParseLevel(o.logLevel, level);
    engine::log::Init(std::filesystem::path(), level);
    engine::Registry registry;
    RegisterAllTypes(registry);
    engine::Project project;
    if (!LoadProject(assetsDir, project)) return ExitCode::BadInput;
    switch (o.command) {
        case Command::AssetsCheck:
            return CheckAssets(assetsDir, registry, std::move(project));
        case Command::SavesShow:
            return ShowSaves(o, assetsDir, registry, std::move(project));
        case Command::Play:
            break;
    }
    return ExitCode::Ok;
}

}  // namespace app
