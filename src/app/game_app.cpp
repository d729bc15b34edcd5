#include "app/game_app.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/assets_check.hpp"
#include "app/autopilot.hpp"
#include "app/storage.hpp"
#include "app/trace.hpp"
#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/frame_limiter.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/input/sdl_input_source.hpp"
#include "engine/net/web_client.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/houseads/house_ads_settings.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/release_settings.hpp"
#include "game/progress/saves_report.hpp"
#include "sdk/haptics/haptics.hpp"

#ifndef SPRINGSHOT_ASSETS_DIR
#define SPRINGSHOT_ASSETS_DIR "assets"
#endif

namespace app {

namespace {

// A screenshot name under the storage folder for the debug key: the time down to the millisecond.
std::filesystem::path DebugScreenshotPath(const std::filesystem::path& folder) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char name[96];
    std::snprintf(name, sizeof(name), "screen_%04d-%02d-%02d_%d_%d_%lld.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, ms);
    return folder / name;
}

int Play(const Options& o, const std::filesystem::path& assetsDir, const engine::Registry& registry,
         engine::Project project) {
    if (o.seed) engine::Random::InitState(*o.seed);
    const std::optional<engine::DeviceProfile> profile = engine::DeviceProfile::Named(o.device);
    if (!profile) {
        std::fprintf(stderr, "springshot: unknown device \"%s\"\n", o.device.c_str());
        return 2;
    }
    engine::SystemLanguage language = engine::SystemLanguage::Unknown;
    if (!o.language.empty()) {
        language = engine::LanguageFromCode(o.language);
        if (language == engine::SystemLanguage::Unknown) {
            std::fprintf(stderr, "springshot: unknown language code \"%s\"\n", o.language.c_str());
            return 2;
        }
    }

    // The window comes first: the screen's size is the drawable's, and without a display there
    // is nothing else to do.
    std::unique_ptr<engine::Window> window;
    if (o.mode != Mode::Headless) {
        engine::WindowOptions windowOptions;
        windowOptions.offscreen = o.mode == Mode::Offscreen;
        std::string error;
        window = engine::Window::Open(windowOptions, error);
        if (!window) {
            std::fprintf(stderr, "springshot: %s\n", error.c_str());
            return 1;
        }
        engine::log::Info("rendering with {}", window->Describe());
    }

    engine::WorldOptions worldOptions;
    // Headless runs simulate every clock; a window runs on the monotonic clock.
    worldOptions.simulatedClock = o.mode == Mode::Headless;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    const std::filesystem::path storage = StorageFolder(o.dataDir);
    if (!o.settings.empty()) {
        try {
            world.assets().LoadFrom(ReleaseSettings::kPath, o.settings);
        } catch (const engine::LoadError& e) {
            engine::log::Error("{}", e.what());
            return 2;
        }
    }
    ProgressSettings::Configure(world, storage);
    HouseAdsSettings::Configure(world);

    engine::Device& device = engine::Device::Of(world);
    device.ApplyProfile(world, *profile);
    // The project's frame rate until the game's own settings choose one.
    device.SetTargetFrameRate(world.project().targetFrameRate);
    sdk::haptics::Haptics::Of(world).Configure(sdk::haptics::SettingsForDevice(o.device));
    device.SetPersistentDataPath(storage);
    // Runs without a display open no browser; the links they would open go to the log.
    if (o.mode != Mode::Windowed)
        device.SetLinkOpener(std::make_shared<engine::RecordingLinkOpener>());
    if (language != engine::SystemLanguage::Unknown) device.SetSystemLanguage(language);
    if (window) {
        const glm::ivec2 size = window->drawableSize();
        engine::Screen::Of(world).SetSize(size.x, size.y);
    }

    auto* input = world.AddSystem(std::make_unique<engine::Input>());
    if (window) input->AddSource(std::make_unique<engine::SdlInputSource>(window->sdl()));
    // Right after the input it reads; canvases draw themselves through the renderer.
    world.AddSystem(std::make_unique<engine::ui::EventSystem>());
    if (o.autoplay) input->AddSource(std::make_unique<Autopilot>());
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    // Web transfers move on once a frame, never waiting.
    world.AddSystem(std::make_unique<engine::net::WebClient>());
    world.AddSystem(std::make_unique<engine::tween::TweenSystem>());
    world.AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
    engine::RenderSystem* renderer =
        window ? world.AddSystem(std::make_unique<engine::RenderSystem>(window.get())) : nullptr;

    // Before the first scene, so that its load is traced too.
    Trace trace;
    if (!o.trace.empty()) trace.Open(o.trace, world);

    const std::string scene = o.scene.empty() ? world.project().firstScene : o.scene;
    if (scene.empty()) {
        std::fprintf(stderr, "springshot: no --scene given and the project names no first scene\n");
        return 2;
    }
    if (world.LoadScene(scene)) return 2;  // the loader logged the error line

    engine::FrameLimiter limiter;
    const std::optional<long> frames = o.frames;
    bool screenshotSaved = false;
    for (long i = 0; !frames || i < *frames; ++i) {
        world.Frame();
        if (!window) continue;
        const bool last = frames && i + 1 == *frames;
        if (last && !o.screenshot.empty()) screenshotSaved = renderer->SaveFrame(o.screenshot);
        if (input->GetKeyDown(engine::KeyCode::F12))
            renderer->SaveFrame(DebugScreenshotPath(storage));
        window->Present();
        if (input->quitRequested()) break;
        // With vertical sync on, presenting already waits for the display.
        if (device.vSyncCount() == 0 || window->offscreen()) limiter.Wait(device.targetFrameRate());
    }
    if (!o.screenshot.empty() && !screenshotSaved) {
        if (frames && *frames == 0) engine::log::Error("no frame was rendered for --screenshot");
        return 1;
    }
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

    const std::filesystem::path assetsDir =
        o.assetsDir.empty() ? SPRINGSHOT_ASSETS_DIR : o.assetsDir;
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
        case Command::AssetsCheck:
            return CheckAssets(assetsDir, registry, std::move(project));
        case Command::Play:
            return Play(o, assetsDir, registry, std::move(project));
        case Command::SavesShow:
            return ShowSaves(o, assetsDir, registry, std::move(project));
    }
    return 0;
}

}  // namespace app
