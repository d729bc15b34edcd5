/*
 * Records the player's run as poses at a fixed interval and plays the stored best run back beside
 * it. Start loads the level's ghost and builds a car body for it; the first switch-on of the cars
 * starts the race clock, and Update then drives both sampling and playback from that clock. The
 * player's finish stops it and stores the run if it was faster. `run_` is the run being recorded
 * and `ghost_` the loaded one; a new best goes to the file only, so the ghost on the track stays
 * as loaded.
 */
#include "game/race/ghost_race.hpp"

#include <algorithm>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"

namespace {

// Ghost files already refused in this world: each is logged once, however often the level runs.
struct RefusedGhosts {
    // Full paths, so that equal level names in different folders stay apart.
    std::set<std::string> files;
};

// The part of the car template that draws the body: every renderer that counts towards the
// car's shadow (not the aiming arrow), copied under `to` with the same local placement.
void CopyBody(engine::World& world, const engine::GameObject& from, engine::GameObject& to,
              const engine::AssetRef<engine::Material>& material) {
    // Only children are walked, so a renderer on the template's root itself is not copied. An
    // inactive part is skipped with everything below it.
    for (size_t i = 0; i < from.childCount(); ++i) {
        const engine::GameObject& part = *from.child(i);
        if (!part.activeSelf()) continue;
        // A part without a shadow-casting renderer still gets an empty copy: its children's local
        // placement is relative to it. Nothing but renderers is added, so the ghost has no car
        // logic or colliders of its own.
        engine::GameObject* copy = world.CreateGameObject(part.name());
        copy->transform().SetParent(&to.transform(), false);
        copy->transform().SetLocalPosition(part.transform().localPosition());
        copy->transform().SetLocalRotation(part.transform().localRotation());
        copy->transform().SetLocalScale(part.transform().localScale());
        if (const auto* shape = part.GetComponent<engine::MeshRenderer>();
            shape && shape->castShadows) {
            auto* renderer = copy->AddComponent<engine::MeshRenderer>();
            renderer->primitive = shape->primitive;
            renderer->mesh = shape->mesh;
            renderer->sharedMaterial = material;
            renderer->castShadows = false;
        }
        CopyBody(world, part, *copy, material);
    }
}

}  // namespace

void GhostRace::OnEnable() {
    // Before the race controller's start switches the cars on: the first sample needs it.
    run_.interval = 1.0f / std::clamp(samplesPerSecond, 1.0f, 60.0f);
    GameActions::SetControllState.Register(this, &GhostRace::OnControlState);
    GameActions::OnFinishEnter.Register(this, &GhostRace::OnFinishReached);
}

void GhostRace::OnDisable() {
    GameActions::SetControllState.Unregister(this, &GhostRace::OnControlState);
    GameActions::OnFinishEnter.Unregister(this, &GhostRace::OnFinishReached);
}

void GhostRace::Start() {
    const engine::Scene* scene = gameObject().scene();
    // The scene file's name without folder and extension: "scenes/level_3.json" gives "level_3".
    level_ = scene ? std::filesystem::path(scene->path()).stem().string() : std::string();
    if (level_.empty()) return;
    run_.level = level_;
    const std::filesystem::path& folder = engine::Device::Of(world()).persistentDataPath();
    if (folder.empty()) return;
    const std::filesystem::path file = folder / GhostRun::FileNameFor(level_);
    std::string error;
    bool missing = false;
    if (std::optional<GhostRun> ghost = GhostRun::Load(file, level_, error, missing)) {
        ghost_ = std::move(*ghost);
        // A file that is merely missing is the normal case before a first finish, so it is not
        // logged. For a refused one, `insert` reports true only the first time.
        BuildGhostCar();
    } else if (!missing && world().Service<RefusedGhosts>().files.insert(file.string()).second) {
        engine::log::Warning("ghost file '{}': {}; the level runs without its ghost", file.string(),
                             error);
    }
}

void GhostRace::OnControlState(bool on) {
    // The race clock starts with the first switch-on of the cars, as the level's start.
    if (on && !racing_ && !finished_) {
        racing_ = true;
        Sample();
    }
}

CarController* GhostRace::PlayerCar() const {
    for (CarController* car : world().FindObjectsOfType<CarController>()) {
        const ICarInput* input = car->input.get();
        // The destroyed check matters because a wrecked car may still be found while its
        // replacement is already driving.
        if (input && !input->BotInput() && !car->isDestroyed) return car;
    }
    return nullptr;
}

void GhostRace::Sample() {
    CarController* car = PlayerCar();
    // While the player's car is re-created the ghost keeps its last pose.
    GhostRun::Pose pose = run_.poses.empty() ? GhostRun::Pose{} : run_.poses.back();
    if (car) pose = {car->transform().position(), car->transform().rotation()};
    run_.poses.push_back(pose);
    // Pose number i belongs to time i * interval: with 0.1 s the first is taken at 0 and the next
    // is due at 0.1. Multiplying the count, instead of adding up intervals, keeps rounding errors
    // from piling up.
    nextSample_ = static_cast<float>(run_.poses.size()) * run_.interval;
}

void GhostRace::Update() {
    if (racing_) {
        raceTime_ += world().time().deltaTime;
        // A long frame takes several samples to keep the index in step with time: from 0 to 0.35 s
        // at 0.1 s it stores three, all with the current pose. The small margin absorbs float
        // rounding, and kMaxPoses bounds a very long race.
        while (raceTime_ + 1e-6f >= nextSample_ && run_.poses.size() < GhostRun::kMaxPoses)
            Sample();
    }
    PlaceGhost();
}

void GhostRace::OnFinishReached(CarController& car) {
    if (!racing_ || finished_) return;
    const ICarInput* input = car.input.get();
    if (!input || input->BotInput()) return;
    finished_ = true;
    racing_ = false;
    // At least one interval, so the stored time is never zero.
    run_.finishTime = std::max(raceTime_, run_.interval);
    // A tie keeps the older ghost; only a strictly faster run replaces it.
    if (hasGhost() && ghost_.finishTime <= run_.finishTime) return;
    const std::filesystem::path& folder = engine::Device::Of(world()).persistentDataPath();
    if (folder.empty()) return;
    const std::filesystem::path file = folder / GhostRun::FileNameFor(level_);
    try {
        run_.Save(file);
        engine::log::Info("ghost of {}: a finish in {:.2f} s kept in '{}'", level_, run_.finishTime,
                          file.string());
    } catch (const std::exception& e) {
        engine::log::Error("cannot keep the ghost of {}: {}", level_, e.what());
    }
}

void GhostRace::BuildGhostCar() {
    if (!carTemplate || !hasGhost()) return;
    engine::GameObject* car = world().CreateGameObject("Ghost Car");
    CopyBody(world(), carTemplate->root(), *car, ghostMaterial);
    ghostCar_ = car;
    // Placed at once, so the car does not wait at the origin for the first Update.
    PlaceGhost();
}

void GhostRace::PlaceGhost() {
    engine::GameObject* car = ghostCar_.get();
    if (!car) return;
    const GhostRun::Pose pose = ghost_.PoseAt(raceTime_);
    car->transform().SetPositionAndRotation(pose.position, pose.rotation);
}
