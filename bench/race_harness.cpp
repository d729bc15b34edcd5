// The headless game of the race benchmarks, set up as the game's own headless run does.

#include "race_harness.hpp"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "app/autopilot.hpp"
#include "app/type_registry.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/random.hpp"
#include "engine/device/device.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/tween/tween_system.hpp"
#include "engine/ui/event_system.hpp"
#include "game/audio/game_sounds.hpp"
#include "game/houseads/house_ads_settings.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/race/game_controller.hpp"
#include "sdk/ads/mediation_sdk.hpp"

namespace bench {

// Assembles a complete game world without a window, plays it through an autopilot and reports the
// process's memory use. Construction runs in order: an empty save folder, the project, the random
// seed, the world and its systems, and last the scene. A failure to load the project or the scene
// returns early and leaves ok() false. After a failed project there is no world at all, so callers
// check ok() before using world() or Frame().
HeadlessRace::HeadlessRace(const std::string& scene, std::uint64_t seed, float skill, bool stay) {
    std::error_code ec;
    // The process id keeps concurrent runs apart. Within one process races have to take turns,
    // since each one empties this same folder.
    storage_ = std::filesystem::temp_directory_path(ec) /
               ("springshot_race_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(storage_, ec);
    std::filesystem::create_directories(storage_, ec);

    app::RegisterAllTypes(registry_);
    engine::Project project;
    try {
        project = engine::Project::Load(std::filesystem::path(SPRINGSHOT_ASSETS) / "project.json");
        engine::JsonReadLimits() = project.fileLimits;
    } catch (const engine::LoadError&) {
        return;
    }
    engine::Random::FixSeed(seed);
    // Copied out now because the project is moved into the world on the next statement.
    const std::string first = scene.empty() ? project.firstScene : scene;
    world_ = std::make_unique<engine::World>(
        registry_, std::move(project),
        engine::WorldOptions{.simulatedClock = true, .assetsRoot = SPRINGSHOT_ASSETS});
    engine::World& world = *world_;
    ProgressSettings::Configure(world, storage_);
    HouseAdsSettings::Configure(world);
    engine::Device& device = engine::Device::Of(world);
    device.ApplyProfile(world, *engine::DeviceProfile::Named("desktop"));
    device.SetTargetFrameRate(world.project().targetFrameRate);
    sdk::ads::MediationSdk::Of(world).SetInteractive(false);
    device.SetPersistentDataPath(storage_);
    device.SetLinkOpener(std::make_shared<engine::RecordingLinkOpener>());

    // The world owns the input system; the returned pointer serves to attach the autopilot before
    // the scene loads.
    auto* input = world.AddSystem(std::make_unique<engine::Input>());
    world.AddSystem(std::make_unique<engine::ui::EventSystem>());
    app::Autopilot::Settings autopilot;
    autopilot.skill = skill;
    autopilot.seed = seed;
    autopilot.stayOnResult = stay;
    input->AddSource(std::make_unique<app::Autopilot>(autopilot));
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    world.AddSystem(std::make_unique<engine::tween::TweenSystem>());
    world.AddSystem(std::make_unique<engine::anim::AnimatorSystem>());
    if (!world.LoadScene(first).ok()) return;
    GameSounds::instance();
    // Looked up once and may be null, as in a scene without a controller; won() then reports
    // false.
    controller_ = world.FindObjectOfType<GameController>();
    ok_ = true;
}

HeadlessRace::~HeadlessRace() {
    // Members would otherwise outlive this body, so the world is ended by hand before the folder
    // it saves into is removed.
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(storage_, ec);
}

bool HeadlessRace::won() const {
    const GameController* controller = controller_.get();
    return controller && controller->gameCompleted;
}

std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    // The first two fields are counted in pages: 256 resident pages of 4096 bytes make 1 MiB. If
    // the file can't be read, the result is 0.
    statm >> size >> resident;
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

std::int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both
    // are needed.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace bench
