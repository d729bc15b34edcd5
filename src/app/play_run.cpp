#include "app/play_run.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "app/autopilot.hpp"
#include "app/autoplay_settings.hpp"
#include "app/blob_shadows.hpp"
#include "app/folder_lock.hpp"
#include "app/levels_run.hpp"
#include "app/project_load.hpp"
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
#include "engine/core/registry.hpp"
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

// A replay's own storage folder, removed with the run.
struct TemporaryFolder {
    std::string path;
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

// Declared in the order they are made, so that they go in the reverse one: the world before the
// window it draws in, the folder's lock and the replay's folder last.
struct PlayRun::State {
    TemporaryFolder temporary;
    std::optional<FolderLock> folderLock;
    std::filesystem::path storage;
    engine::Registry registry;
    engine::Project project;
    std::optional<ReplayPlayer> player;
    std::optional<engine::DeviceProfile> profile;
    std::optional<engine::SystemLanguage> language;
    std::unique_ptr<engine::Window> window;
    engine::WorldOptions worldOptions;
    std::optional<engine::World> world;
    engine::Input* input = nullptr;
    engine::RenderSystem* renderer = nullptr;
    std::shared_ptr<const AutoplaySettings> autoplay = std::make_shared<AutoplaySettings>();
    Trace trace;
    ReplayRecorder recorder;
    engine::FrameLimiter limiter;
    engine::VSyncCheck vsync;
    std::optional<LevelsRun> levels;
    long frame = 0;
    bool screenshotSaved = false;
};

PlayRun::PlayRun(const Options& options, std::filesystem::path assetsDir)
    : o_(options), assetsDir_(std::move(assetsDir)), s_(std::make_unique<State>()) {}

PlayRun::~PlayRun() = default;

ExitCode PlayRun::Start() {
    for (ExitCode (PlayRun::*step)() : {&PlayRun::OpenStorage, &PlayRun::ReadArguments,
                                        &PlayRun::OpenDevices, &PlayRun::StartRecordingOrReplay}) {
        const ExitCode code = (this->*step)();
        if (code != ExitCode::Ok) return code;
    }
    State& s = *s_;
    engine::World& world = *s.world;
    const std::string scene = o_.scene.empty() ? world.project().firstScene : o_.scene;
    if (!world.LoadScene(scene).ok())
        return ExitCode::BadInput;  // the loader logged the error line
    // Only a window has someone to listen; headless and offscreen runs never open a device.
    if (o_.mode == Mode::Windowed) engine::Audio::Of(world).OpenDevice();
    GameSounds::instance();
    if (o_.levels) s.levels.emplace(*o_.levels, s.autoplay->levelTimeLimit, stdout);
    return ExitCode::Ok;
}

// The storage folder, held for the whole run before its log (which lives there) is touched,
// then the project.
ExitCode PlayRun::OpenStorage() {
    State& s = *s_;
    if (!o_.replay.empty() && o_.dataDir.empty()) {
        s.temporary.path = TemporaryStorage();
        if (s.temporary.path.empty()) return ExitCode::Failed;
        o_.dataDir = s.temporary.path;
    }
    engine::log::Level level = engine::log::Level::Warning;
    engine::log::ParseLevel(o_.logLevel, level);
    s.storage = StorageFolder(o_.dataDir);
    std::string error;
    s.folderLock = FolderLock::Take(s.storage, error);
    if (!s.folderLock) {
        engine::log::Init(std::filesystem::path(), level);
        engine::log::Error("{}", error);
        return ExitCode::Failed;
    }
    engine::log::Init(s.storage, level);
    // Left by a program killed while it saved; no other program writes here now.
    for (const std::filesystem::path& stray : SaveFile::RemoveStrayTemporaries(s.storage))
        engine::log::Info("removed {}, left by a save that was cut short", stray.string());
    RegisterAllTypes(s.registry);
    return LoadProject(assetsDir_, s.project) ? ExitCode::Ok : ExitCode::BadInput;
}

// What the command line and a replay's header say the run is.
ExitCode PlayRun::ReadArguments() {
    State& s = *s_;
    if (!o_.replay.empty()) {
        std::string error;
        std::optional<ReplayFile> file = ReplayFile::Load(o_.replay, error);
        if (!file) {
            engine::log::Error("{}", error);
            return ExitCode::BadInput;
        }
        s.player.emplace(std::move(*file));
        const ReplayHeader& h = s.player->header();
        if (h.build != BuildName() || h.physics != PhysicsIdentity(s.project))
            engine::log::Info("replaying a run recorded with {} ({}) on {} ({})", h.build,
                              h.physics.dump(), BuildName(), PhysicsIdentity(s.project).dump());
        o_.scene = h.scene;
        o_.device = h.device;
        o_.windowSize = std::pair{h.screenWidth, h.screenHeight};
        o_.seed = h.seed;
        o_.frames = o_.frames ? std::min(*o_.frames, s.player->frames()) : s.player->frames();
    } else if (!o_.record.empty()) {
        if (!CanWriteOutput("recording", o_.record)) return ExitCode::Failed;
    }
    // A headless run comes out the same every time, seeded or not; a recorded window run needs a
    // seed it can name, the clock's; any other window run may keep a random one.
    if (!o_.seed && o_.mode == Mode::Headless) o_.seed = kDefaultSeed;
    if (!o_.seed && !o_.record.empty())
        o_.seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!o_.screenshot.empty() && !CanWriteOutput("screenshot", o_.screenshot))
        return ExitCode::Failed;
    if (!o_.trace.empty() && o_.trace != "-" && !CanWriteOutput("trace", o_.trace))
        return ExitCode::Failed;
    if (o_.seed) engine::Random::FixSeed(*o_.seed);
    s.profile = engine::DeviceProfile::Named(o_.device);
    if (!s.profile) {
        std::fprintf(stderr, "springshot: unknown device \"%s\"\n", o_.device.c_str());
        return ExitCode::BadInput;
    }
    // A code the game has no language for still overrides the system's: the texts then come
    // from the first language listed, as on a phone set to such a language.
    if (s.player) {
        s.language = LanguageNamed(s.player->header().language);
    } else if (!o_.language.empty()) {
        s.language = engine::LanguageFromCode(o_.language);
        if (*s.language == engine::SystemLanguage::Unknown)
            engine::log::Warning("language code \"{}\" names no language the game knows",
                                 o_.language);
    }
    if (o_.scene.empty() && s.project.firstScene.empty()) {
        std::fprintf(stderr, "springshot: no --scene given and the project names no first scene\n");
        return ExitCode::BadInput;
    }
    return ExitCode::Ok;
}

// The window, the world and the devices it plays on: screen, input, physics, web, renderer.
ExitCode PlayRun::OpenDevices() {
    State& s = *s_;
    // The window comes first: the screen's size is the drawable's, and without a display there
    // is nothing else to do.
    if (o_.mode != Mode::Headless) {
        engine::WindowOptions windowOptions;
        windowOptions.offscreen = o_.mode == Mode::Offscreen;
        if (o_.windowSize) std::tie(windowOptions.width, windowOptions.height) = *o_.windowSize;
        std::string error;
        s.window = engine::Window::Open(windowOptions, error);
        if (!s.window) {
            std::fprintf(stderr, "springshot: %s\n", error.c_str());
            if (o_.mode == Mode::Windowed && error.rfind("no display", 0) == 0) NoDisplayHint();
            return ExitCode::Failed;
        }
        engine::log::Info("rendering with {}", s.window->Describe());
    }

    // Headless runs simulate every clock; a window runs on the monotonic clock; a replay on the
    // recorded one.
    s.worldOptions.simulatedClock = o_.mode == Mode::Headless || s.player;
    if (s.player) s.worldOptions.frameStep = s.player->header().frameStep;
    s.worldOptions.assetsRoot = assetsDir_;
    engine::World& world = s.world.emplace(s.registry, std::move(s.project), s.worldOptions);
    if (s.player && !RestoreSaves(s.player->header(), s.storage)) return ExitCode::BadInput;
    if (!o_.settings.empty()) {
        try {
            world.assets().LoadFrom(ReleaseSettings::kPath, o_.settings);
        } catch (const engine::LoadError& e) {
            engine::log::Error("{}", e.what());
            return ExitCode::BadInput;
        }
    }
    ProgressSettings::Configure(world, s.storage);
    HouseAdsSettings::Configure(world);

    engine::Device& device = engine::Device::Of(world);
    device.ApplyProfile(world, *s.profile);
    // The project's frame rate until the game's own settings choose one.
    device.SetTargetFrameRate(world.project().targetFrameRate);
    sdk::haptics::Haptics::Of(world).Configure(sdk::haptics::SettingsForDevice(o_.device));
    // Only a window has a person to close an advert; elsewhere adverts close by themselves.
    sdk::ads::MediationSdk::Of(world).SetInteractive(s.player ? s.player->header().interactive
                                                              : o_.mode == Mode::Windowed);
    device.SetPersistentDataPath(s.storage);
    // Runs without a display open no browser; the links they would open go to the log.
    if (o_.mode != Mode::Windowed)
        device.SetLinkOpener(std::make_shared<engine::RecordingLinkOpener>());
    if (s.language) device.SetSystemLanguage(*s.language);
    if (s.window) {
        const glm::ivec2 size = s.window->drawableSize();
        engine::Screen::Of(world).SetSize(size.x, size.y);
    } else if (o_.windowSize) {
        engine::Screen::Of(world).SetSize(o_.windowSize->first, o_.windowSize->second);
    }

    s.input = world.AddSystem(std::make_unique<engine::Input>());
    // A replay's input is the recorded one: no device, no autopilot.
    if (s.window && !s.player)
        s.input->AddSource(std::make_unique<engine::SdlInputSource>(s.window->sdl()));
    // Right after the input it reads; canvases draw themselves through the renderer.
    world.AddSystem(std::make_unique<engine::ui::EventSystem>());
    if (o_.autoplay && !s.player) {
        try {
            s.autoplay = world.assets().Load<AutoplaySettings>(AutoplaySettings::kPath);
        } catch (const engine::LoadError& e) {
            engine::log::Error("{}; the autopilot keeps its usual timings", e.what());
        }
        Autopilot::Settings autopilot;
        autopilot.skill = o_.autoplaySkill;
        autopilot.resultSettle = s.autoplay->resultSettle;
        autopilot.resultRetry = s.autoplay->resultRetry;
        autopilot.stayOnResult = o_.autoplayStay;
        if (o_.seed) autopilot.seed = *o_.seed;
        s.input->AddSource(std::make_unique<Autopilot>(autopilot));
    }
    if (!o_.input.empty() && !s.player) {
        std::string error;
        std::optional<engine::ScriptedInput> script;
        try {
            script =
                engine::ScriptedInput::FromJson(engine::ParseJson(engine::ReadBoundedFile(
                                                    o_.input, engine::JsonReadLimits().maxBytes)),
                                                error);
        } catch (const engine::JsonError& e) {
            error = e.pointer + ": " + e.message;
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!script) {
            engine::log::Error("{}: {}", o_.input, error);
            return ExitCode::BadInput;
        }
        s.input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(*script)));
    }
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    // Web transfers move on once a frame, never waiting.
    world.AddSystem(std::make_unique<engine::net::WebClient>());
    world.AddSystem(std::make_unique<engine::tween::TweenSystem>());
    world.AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
    if (s.window)
        s.renderer = world.AddSystem(std::make_unique<engine::RenderSystem>(
            s.window.get(), engine::DrawListOptions{.shadowProbe = PhysicsShadowProbe()}));
    return ExitCode::Ok;
}

// Before the first scene, so that its load is traced and recorded too: its start reads the saves
// and may ask the web.
ExitCode PlayRun::StartRecordingOrReplay() {
    State& s = *s_;
    engine::World& world = *s.world;
    if ((!o_.trace.empty() || !o_.until.empty()) && !s.trace.Open(o_.trace, world, o_.seed))
        return ExitCode::Failed;  // logged with the path
    s.trace.EndOn(o_.until);
    if (!o_.record.empty()) {
        ReplayHeader header;
        header.build = BuildName();
        header.physics = PhysicsIdentity(world.project());
        header.seed = *o_.seed;
        header.scene = o_.scene.empty() ? world.project().firstScene : o_.scene;
        header.device = o_.device;
        header.language =
            std::string(engine::LanguageName(engine::Device::Of(world).systemLanguage()));
        header.screenWidth = engine::Screen::Of(world).width();
        header.screenHeight = engine::Screen::Of(world).height();
        header.realClock = !s.worldOptions.simulatedClock;
        header.frameStep = s.worldOptions.frameStep;
        header.interactive = o_.mode == Mode::Windowed;
        header.saves = ReadStartingSaves(s.storage, engine::JsonReadLimits().maxBytes);
        if (!s.recorder.Open(o_.record, header, world))
            return ExitCode::Failed;  // logged with the path
    }
    if (s.player) s.player->Start(world);
    return ExitCode::Ok;
}

bool PlayRun::Frame() {
    State& s = *s_;
    if (o_.frames && s.frame >= *o_.frames) return false;
    engine::World& world = *s.world;
    const double delta =
        s.player ? s.player->FrameDelta(world.time().frameCount + 1) : world.NextFrameDelta();
    s.recorder.BeforeFrame(world, delta);
    world.Step(delta);
    s.recorder.AfterFrame(world);
    ++s.frame;
    if (s.player && !s.player->Check(world)) return false;
    if (s.levels) {
        s.levels->Observe(world);
        if (s.levels->done()) return false;
    }
    const bool ended = s.trace.ended();
    if (!s.window) return !ended;
    const bool last = ended || (o_.frames && s.frame == *o_.frames);
    if (last && !o_.screenshot.empty()) s.screenshotSaved = s.renderer->SaveFrame(o_.screenshot);
    if (s.input->GetKeyDown(engine::KeyCode::F12))
        s.renderer->SaveFrame(DebugScreenshotPath(s.storage));
    s.window->Present();
    return !ended && !s.input->quitRequested();
}

void PlayRun::Pace() {
    State& s = *s_;
    if (!s.window) return;
    const engine::Device& device = engine::Device::Of(*s.world);
    // Presenting waits for the display only where vertical sync is seen to work.
    if (s.window->offscreen() ||
        s.vsync.Throttle(s.window->vsyncOn(), engine::VSyncCheck::Clock::now(),
                         device.targetFrameRate()))
        s.limiter.Wait(device.targetFrameRate());
}

ExitCode PlayRun::Finish() {
    State& s = *s_;
    engine::World& world = *s.world;
    if (s.levels) s.levels->Stop();  // the frames ran out first: the level under way is not won
    if (!o_.record.empty() || s.player) {
        const engine::Json saves = SavesReport::Build(ProgressSettings::Of(world)).records;
        if (!o_.record.empty() && !s.recorder.Finish(world, saves))
            return ExitCode::Failed;  // logged
        if (s.player) {
            const bool whole = world.time().frameCount >= s.player->frames();
            if ((whole && !s.player->CheckEnd(saves)) || !s.player->difference().empty()) {
                engine::log::Error("{}: the run differs from the recording at {}", o_.replay,
                                   s.player->difference());
                return ExitCode::Failed;
            }
            engine::log::Info("{}: {} frames replayed as recorded", o_.replay,
                              world.time().frameCount);
        }
    }
    if (!o_.screenshot.empty() && !s.screenshotSaved) {
        if (o_.frames && *o_.frames == 0)
            engine::log::Error("no frame was rendered for --screenshot");
        return ExitCode::Failed;
    }
    if (!s.trace.ok()) return ExitCode::Failed;  // logged
    return s.levels ? s.levels->exitCode() : ExitCode::Ok;
}

}  // namespace app
