#include "app/game_app.hpp"

#include <cstdio>
#include <filesystem>

#include "app/assets_check.hpp"
#include "app/storage.hpp"
#include "app/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/saves_report.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif

namespace app {

namespace {

int Play(const Options& o, const std::filesystem::path& assetsDir, const engine::Registry& registry,
         engine::Project project) {
    if (o.mode != Mode::Headless) {
        std::fprintf(stderr,
                     "springshot: this build has no renderer yet; run with --headless "
                     "(and --frames N)\n");
        return 1;
    }
    if (o.seed) engine::Random::InitState(*o.seed);
    engine::WorldOptions worldOptions;
    worldOptions.simulatedClock = true;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    ProgressSettings::Configure(world, StorageFolder(o.dataDir));

    const std::string scene = o.scene.empty() ? world.project().firstScene : o.scene;
    if (scene.empty()) {
        std::fprintf(stderr, "springshot: no --scene given and the project names no first scene\n");
        return 2;
    }
    if (world.LoadScene(scene)) return 2;  // the loader logged the error line
    const long frames = o.frames.value_or(0);
    for (long i = 0; i < frames; ++i) world.Frame();
    return 0;
}

// The decoded records as one JSON object on stdout; a damaged file: its error line and exit 1.
int ShowSaves(const Options& o, const std::filesystem::path& assetsDir,
              const engine::Registry& registry, engine::Project project) {
    engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    ProgressSettings::Configure(world, StorageFolder(o.dataDir));
    const SavesReport::Result report = SavesReport::Build(ProgressSettings::Of(world));
    if (!report.error.empty()) {
        engine::log::Error("{}", report.error);
        return 1;
    }
    std::printf("%s\n", report.records.dump(2).c_str());
    return 0;
}

}  // namespace

int Run(const Options& o) {
    engine::log::Level level = engine::log::Level::Warning;
    engine::log::ParseLevel(o.logLevel, level);
    engine::log::Init(StorageFolder(o.dataDir), level);

    const std::filesystem::path assetsDir = o.assetsDir.empty() ? SPRINGSHOT_ASSETS_DIR : o.assetsDir;
    engine::Registry registry;
    RegisterAllTypes(registry);
    engine::Project project;
    try {
        project = engine::Project::Load(assetsDir / "project.json");
    } catch (const engine::LoadError& e) {
        engine::log::Error("{}", e.what());
        return 2;
    }
    switch (o.command) {
        case Command::AssetsCheck: return CheckAssets(assetsDir, registry, std::move(project));
        case Command::Play: return Play(o, assetsDir, registry, std::move(project));
        case Command::SavesShow: return ShowSaves(o, assetsDir, registry, std::move(project));
    }
    return 0;
}

}  // namespace app
