#include "app/game_app.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>

#include "app/assets_check.hpp"
#include "app/autopilot.hpp"
#include "app/autoplay_settings.hpp"
#include "app/blob_shadows.hpp"
#include "app/folder_lock.hpp"
#include "app/levels_run.hpp"
#include "app/replay_player.hpp"
#include "app/replay_recorder.hpp"
#include "app/storage.hpp"
#include "app/trace.hpp"
#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/frame_limiter.hpp"
#include "engine/device/screen.hpp"
#include "engine/device/vsync_check.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/input/sdl_input_source.hpp"
#include "engine/net/web_client.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/window.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/audio/game_sounds.hpp"
#include "game/foundation/release_settings.hpp"
#include "game/houseads/house_ads_settings.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/save_file.hpp"
#include "game/progress/saves_report.hpp"
#include "sdk/ads/mediation_sdk.hpp"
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

// Whether a file the run is to write can be created there, before the run starts; never makes
// the folder. Logs the one error line naming the path.
bool CanWriteOutput(const char* what, const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path parent =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string problem;
    if (std::filesystem::is_directory(file, ec)) {
        problem = "it is a folder";
    } else if (!std::filesystem::is_directory(parent, ec)) {
        problem = "there is no folder " + parent.string();
    } else if (::access(parent.c_str(), W_OK) != 0) {
        problem = std::string("folder ") + parent.string() + ": " + std::strerror(errno);
    }
    if (problem.empty()) return true;
    engine::log::Error("cannot write the {} to '{}': {}", what, file.string(), problem);
    return false;
}

// What to type instead, as a whole command: the offscreen mode needs a number of frames.
void NoDisplayHint() {
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || self.empty()) self = "springshot";
    std::fprintf(stderr,
                 "springshot: to draw without a display, give --offscreen and a number of "
                 "frames, for example\n"
                 "    %s --offscreen --frames 600 --screenshot shot.png\n"
                 "springshot: or run without drawing: --headless --frames N\n",
                 self.c_str());
}

// The language a run plays in as the recording names it: its English name.
std::optional<engine::SystemLanguage> LanguageNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<engine::SystemLanguage>(i);
        if (engine::LanguageName(language) == name) return language;
    }
    return std::nullopt;
}

// What identifies the build and the physics a recording was made with; a replay on another
// tells so, and the digests decide whether it still goes the same way.
std::string BuildName() {
#ifdef NDEBUG
    return std::string("springshot, ") + __VERSION__;
#else
    return std::string("springshot debug, ") + __VERSION__;
#endif
}
engine::Json PhysicsIdentity(const engine::Project& project) {
    return engine::Json{{"fixedDeltaTime", project.fixedDeltaTime},
                        {"gravity", engine::Json::array({project.gravity.x, project.gravity.y,
                                                         project.gravity.z})}};
}

// Puts the recorded starting saves into the replay's storage folder, which must hold none of
// its own: a replay never overwrites a player's saves.
bool RestoreSaves(const ReplayHeader& header, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (IsSaveFileName(entry.path().filename().string())) {
            engine::log::Error(
                "the storage folder '{}' already holds the save '{}': a replay starts from the "
                "recorded saves; give it an empty --data-dir",
                folder.string(), entry.path().filename().string());
            return false;
        }
    }
    for (const auto& [name, bytes] : header.saves) {
        const std::filesystem::path file = folder / name;
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out && std::fclose(out) != 0) out = nullptr;
        if (!written || !out) {
            engine::log::Error("cannot write the recorded save to '{}': {}", file.string(),
                               std::strerror(errno));
            return false;
        }
    }
    return true;
}

int Play(const Options& given, const std::filesystem::path& assetsDir,
         const engine::Registry& registry, engine::Project project) {
    Options o = given;
    std::optional<ReplayPlayer> player;
    if (!o.replay.empty()) {
        std::string error;
        std::optional<ReplayFile> file = ReplayFile::Load(o.replay, error);
        if (!file) {
            engine::log::Error("{}", error);
            return 2;
        }
        player.emplace(std::move(*file));
        const ReplayHeader& h = player->header();
        if (h.build != BuildName() || h.physics != PhysicsIdentity(project))
            engine::log::Info("replaying a run recorded with {} ({}) on {} ({})", h.build,
                              h.physics.dump(), BuildName(), PhysicsIdentity(project).dump());
        o.scene = h.scene;
        o.device = h.device;
        o.windowSize = std::pair{h.screenWidth, h.screenHeight};
        o.seed = h.seed;
        o.frames = o.frames ? std::min(*o.frames, player->frames()) : player->frames();
    } else if (!o.record.empty()) {
        if (!CanWriteOutput("recording", o.record)) return 1;
    }
    // A headless run comes out the same every time, seeded or not; a recorded window run needs a
    // seed it can name, the clock's; any other window run may keep a random one.
    if (!o.seed && o.mode == Mode::Headless) o.seed = kDefaultSeed;
    if (!o.seed && !o.record.empty())
        o.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!o.screenshot.empty() && !CanWriteOutput("screenshot", o.screenshot)) return 1;
    if (!o.trace.empty() && o.trace != "-" && !CanWriteOutput("trace", o.trace)) return 1;
    if (o.seed) engine::Random::FixSeed(*o.seed);
    const std::optional<engine::DeviceProfile> profile = engine::DeviceProfile::Named(o.device);
    if (!profile) {
        std::fprintf(stderr, "springshot: unknown device \"%s\"\n", o.device.c_str());
        return 2;
    }
    // A code the game has no language for still overrides the system's: the texts then come
    // from the first language listed, as on a phone set to such a language.
    std::optional<engine::SystemLanguage> language;
    if (player) {
        language = LanguageNamed(player->header().language);
    } else if (!o.language.empty()) {
        language = engine::LanguageFromCode(o.language);
        if (*language == engine::SystemLanguage::Unknown)
            engine::log::Warning("language code \"{}\" names no language the game knows",
                                 o.language);
    }

    // The window comes first: the screen's size is the drawable's, and without a display there
    // is nothing else to do.
    std::unique_ptr<engine::Window> window;
    if (o.mode != Mode::Headless) {
        engine::WindowOptions windowOptions;
        windowOptions.offscreen = o.mode == Mode::Offscreen;
        if (o.windowSize) std::tie(windowOptions.width, windowOptions.height) = *o.windowSize;
        std::string error;
        window = engine::Window::Open(windowOptions, error);
        if (!window) {
            std::fprintf(stderr, "springshot: %s\n", error.c_str());
            if (o.mode == Mode::Windowed && error.rfind("no display", 0) == 0) NoDisplayHint();
            return 1;
        }
        engine::log::Info("rendering with {}", window->Describe());
    }

    engine::WorldOptions worldOptions;
    // Headless runs simulate every clock; a window runs on the monotonic clock; a replay on the
    // recorded one.
    worldOptions.simulatedClock = o.mode == Mode::Headless || player;
    if (player) worldOptions.frameStep = player->header().frameStep;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    const std::filesystem::path storage = StorageFolder(o.dataDir);
    if (player && !RestoreSaves(player->header(), storage)) return 2;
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
    // Only a window has a person to close an advert; elsewhere adverts close by themselves.
    sdk::ads::MediationSdk::Of(world).SetInteractive(player ? player->header().interactive
                                                            : o.mode == Mode::Windowed);
    device.SetPersistentDataPath(storage);
    // Runs without a display open no browser; the links they would open go to the log.
    if (o.mode != Mode::Windowed)
        device.SetLinkOpener(std::make_shared<engine::RecordingLinkOpener>());
    if (language) device.SetSystemLanguage(*language);
    if (window) {
        const glm::ivec2 size = window->drawableSize();
        engine::Screen::Of(world).SetSize(size.x, size.y);
    } else if (o.windowSize) {
        engine::Screen::Of(world).SetSize(o.windowSize->first, o.windowSize->second);
    }

    auto* input = world.AddSystem(std::make_unique<engine::Input>());
    // A replay's input is the recorded one: no device, no autopilot.
    if (window && !player)
        input->AddSource(std::make_unique<engine::SdlInputSource>(window->sdl()));
    // Right after the input it reads; canvases draw themselves through the renderer.
    world.AddSystem(std::make_unique<engine::ui::EventSystem>());
    std::shared_ptr<const AutoplaySettings> autoplay = std::make_shared<AutoplaySettings>();
    if (o.autoplay && !player) {
        try {
            autoplay = world.assets().Load<AutoplaySettings>(AutoplaySettings::kPath);
        } catch (const engine::LoadError& e) {
            engine::log::Error("{}; the autopilot keeps its usual timings", e.what());
        }
        Autopilot::Settings autopilot;
        autopilot.skill = o.autoplaySkill;
        autopilot.resultSettle = autoplay->resultSettle;
        autopilot.resultRetry = autoplay->resultRetry;
        autopilot.stayOnResult = o.autoplayStay;
        if (o.seed) autopilot.seed = *o.seed;
        input->AddSource(std::make_unique<Autopilot>(autopilot));
    }
    if (!o.input.empty() && !player) {
        std::string error;
        std::optional<engine::ScriptedInput> script;
        try {
            script =
                engine::ScriptedInput::FromJson(engine::ParseJson(engine::ReadBoundedFile(
                                                    o.input, engine::JsonReadLimits().maxBytes)),
                                                error);
        } catch (const engine::JsonError& e) {
            error = e.pointer + ": " + e.message;
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!script) {
            engine::log::Error("{}: {}", o.input, error);
            return 2;
        }
        input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    // Web transfers move on once a frame, never waiting.
    world.AddSystem(std::make_unique<engine::net::WebClient>());
    world.AddSystem(std::make_unique<engine::tween::TweenSystem>());
    world.AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
    engine::RenderSystem* renderer =
        window ? world.AddSystem(std::make_unique<engine::RenderSystem>(
                     window.get(), engine::DrawListOptions{.shadowProbe = PhysicsShadowProbe()}))
               : nullptr;

    // Before the first scene, so that its load is traced too.
    Trace trace;
    if (!o.trace.empty() && !trace.Open(o.trace, world, o.seed)) return 1;  // logged with the path

    const std::string scene = o.scene.empty() ? world.project().firstScene : o.scene;
    if (scene.empty()) {
        std::fprintf(stderr, "springshot: no --scene given and the project names no first scene\n");
        return 2;
    }
    // Before the first scene too: its start reads the saves and may ask the web.
    ReplayRecorder recorder;
    if (!o.record.empty()) {
        ReplayHeader header;
        header.build = BuildName();
        header.physics = PhysicsIdentity(world.project());
        header.seed = *o.seed;
        header.scene = scene;
        header.device = o.device;
        header.language = std::string(engine::LanguageName(device.systemLanguage()));
        header.screenWidth = engine::Screen::Of(world).width();
        header.screenHeight = engine::Screen::Of(world).height();
        header.realClock = !worldOptions.simulatedClock;
        header.frameStep = worldOptions.frameStep;
        header.interactive = o.mode == Mode::Windowed;
        header.saves = ReadStartingSaves(storage, engine::JsonReadLimits().maxBytes);
        if (!recorder.Open(o.record, header, world)) return 1;  // logged with the path
    }
    if (player) player->Start(world);
    if (world.LoadScene(scene)) return 2;  // the loader logged the error line
    // Only a window has someone to listen; headless and offscreen runs never open a device.
    if (o.mode == Mode::Windowed) engine::Audio::Of(world).OpenDevice();
    GameSounds::instance();

    engine::FrameLimiter limiter;
    engine::VSyncCheck vsync;
    const std::optional<long> frames = o.frames;
    bool screenshotSaved = false;
    std::optional<LevelsRun> run;
    if (o.levels) run.emplace(*o.levels, autoplay->levelTimeLimit, stdout);
    for (long i = 0; !frames || i < *frames; ++i) {
        const double delta =
            player ? player->FrameDelta(world.time().frameCount + 1) : world.NextFrameDelta();
        recorder.BeforeFrame(world, delta);
        world.Step(delta);
        recorder.AfterFrame(world);
        if (player && !player->Check(world)) break;
        if (run) {
            run->Observe(world);
            if (run->done()) break;
        }
        if (!window) continue;
        const bool last = frames && i + 1 == *frames;
        if (last && !o.screenshot.empty()) screenshotSaved = renderer->SaveFrame(o.screenshot);
        if (input->GetKeyDown(engine::KeyCode::F12))
            renderer->SaveFrame(DebugScreenshotPath(storage));
        window->Present();
        if (input->quitRequested()) break;
        // Presenting waits for the display only where vertical sync is seen to work.
        if (window->offscreen() ||
            vsync.Throttle(window->vsyncOn(), engine::VSyncCheck::Clock::now(),
                           device.targetFrameRate()))
            limiter.Wait(device.targetFrameRate());
    }
    if (run) run->Stop();  // the frames ran out first: the level under way is not won
    if (!o.record.empty() || player) {
        const engine::Json saves = SavesReport::Build(ProgressSettings::Of(world)).records;
        if (!o.record.empty() && !recorder.Finish(world, saves)) return 1;  // logged
        if (player) {
            const bool whole = world.time().frameCount >= player->frames();
            if ((whole && !player->CheckEnd(saves)) || !player->difference().empty()) {
                engine::log::Error("{}: the run differs from the recording at {}", o.replay,
                                   player->difference());
                return 1;
            }
            engine::log::Info("{}: {} frames replayed as recorded", o.replay,
                              world.time().frameCount);
        }
    }
    if (!o.screenshot.empty() && !screenshotSaved) {
        if (frames && *frames == 0) engine::log::Error("no frame was rendered for --screenshot");
        return 1;
    }
    if (!trace.ok()) return 1;  // logged
    return run ? run->exitCode() : 0;
}

// The decoded records as one JSON object on stdout; a damaged file: its error line and exit 1.
int ShowSaves(const Options& o, const std::filesystem::path& assetsDir,
              const engine::Registry& registry, engine::Project project) {
    engine::WorldOptions worldOptions;
    worldOptions.assetsRoot = assetsDir;
    engine::World world(registry, std::move(project), worldOptions);
    ProgressSettings::Configure(world, StorageFolder(o.dataDir));
    const SavesReport::Result report = SavesReport::Build(ProgressSettings::Of(world));
    if (!report.errors.empty()) {
        for (const std::string& error : report.errors)
            engine::log::Error("{}", error);
        return 1;
    }
    std::printf("%s\n",
                report.records.dump(2, ' ', false, engine::Json::error_handler_t::replace).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        engine::log::Error("cannot write the save records to the standard output");
        return 1;
    }
    return 0;
}

// A fresh folder for a replay given no storage folder: it writes the recorded saves, never the
// player's own. Empty when none can be made (logged).
std::string TemporaryStorage() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "springshot-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "springshot: cannot make a storage folder for the replay in %s: %s\n",
                     base.c_str(), std::strerror(errno));
        return {};
    }
    return pattern;
}

}  // namespace

int Run(const Options& given) {
    Options o = given;
    std::string temporary;
    if (!o.replay.empty() && o.dataDir.empty()) {
        temporary = TemporaryStorage();
        if (temporary.empty()) return 1;
        o.dataDir = temporary;
    }
    struct RemoveAfter {
        std::string folder;
        ~RemoveAfter() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    } removeAfter{temporary};
    // Before the log, which lives in that folder.
    std::error_code ec;
    if (!o.dataDir.empty() && std::filesystem::exists(o.dataDir, ec) &&
        !std::filesystem::is_directory(o.dataDir, ec)) {
        std::fprintf(stderr, "springshot: --data-dir %s is not a folder\n", o.dataDir.c_str());
        return 2;
    }
    engine::log::Level level = engine::log::Level::Warning;
    engine::log::ParseLevel(o.logLevel, level);
    // A game holds its data folder for the whole run, before its log (which lives there) is
    // touched; the tools only look: they need no lock, keep the log as it is and create no folder.
    std::optional<FolderLock> folderLock;
    if (o.command == Command::Play) {
        const std::filesystem::path storage = StorageFolder(o.dataDir);
        std::string error;
        folderLock = FolderLock::Take(storage, error);
        if (!folderLock) {
            engine::log::Init(std::filesystem::path(), level);
            engine::log::Error("{}", error);
            return 1;
        }
        engine::log::Init(storage, level);
        // Left by a program killed while it saved; no other program writes here now.
        for (const std::filesystem::path& stray : SaveFile::RemoveStrayTemporaries(storage))
            engine::log::Info("removed {}, left by a save that was cut short", stray.string());
    } else {
        engine::log::Init(std::filesystem::path(), level);
    }

    const std::filesystem::path assetsDir =
        o.assetsDir.empty() ? SPRINGSHOT_ASSETS_DIR : o.assetsDir;
    engine::Registry registry;
    RegisterAllTypes(registry);
    engine::Project project;
    try {
        project = engine::Project::Load(assetsDir / "project.json");
        engine::JsonReadLimits() = project.fileLimits;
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
