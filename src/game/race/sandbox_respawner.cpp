/*
 * Fills a scene with cars at its spawn points and replaces destroyed ones. Start sorts the points
 * into one for the player and a list for bots, creates the cars and then raises the control
 * signal. After that the work is driven by OnCarDestroyed, where the old car's input decides which
 * kind of car appears at the same point. Both kinds are built by Create, and the list filled in
 * Start also decides each bot's template.
 */
#include "game/race/sandbox_respawner.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"

void SandboxRespawner::OnEnable() {
    GameActions::OnCarDestroyed.Register(this, &SandboxRespawner::OnCarDestroyed);
}

void SandboxRespawner::OnDisable() {
    GameActions::OnCarDestroyed.Unregister(this, &SandboxRespawner::OnCarDestroyed);
}

void SandboxRespawner::Start() {
    Spawn* player = nullptr;
    for (Spawn* spawn : world().FindObjectsOfType<Spawn>()) {
        if (spawn->AISpawn) {
            botSpawns_.emplace_back(spawn);
        } else {
            // If several points are not bot points, the last one listed wins.
            player = spawn;
        }
    }
    if (player) {
        SpawnPlayer(*player);
    } else {
        engine::log::Warning("the scene has no player spawn point; no player car is created");
    }
    for (const engine::Ref<Spawn>& spawn : botSpawns_)
        SpawnBot(*spawn, nullptr);
    // Raised after the cars exist, so that whatever registers for it during their creation can
    // hear it.
    GameActions::SetControllState.Raise(true);
}

void SandboxRespawner::OnCarDestroyed(CarController& car) {
    Spawn* spawn = car.SpawnPoint.get();
    ICarInput* input = car.input.get();
    // Without a spawn point or an input there is no telling where or as what to bring the car
    // back, so it is not replaced.
    if (!spawn || !input) return;
    input->ResetInput();
    if (input->BotInput()) {
        SpawnBot(*spawn, car.skin);
    } else {
        SpawnPlayer(*spawn);
    }
}

CarController* SandboxRespawner::Create(const engine::AssetRef<engine::Prefab>& prefab,
                                        Spawn& spawn) {
    if (!prefab) {
        engine::log::Error("SandboxRespawner on '{}' has no car template", gameObject().name());
        return nullptr;
    }
    engine::GameObject* object =
        world().Instantiate(*prefab, spawn.transform().position(), spawn.transform().rotation());
    CarController* car = object ? object->GetComponent<CarController>() : nullptr;
    if (!car) {
        engine::log::Error("car template '{}' has no CarController on its root", prefab->name());
        // The instance is already in the world, so it has to be removed or it would stay there as
        // an object nobody drives.
        if (object) world().Destroy(object);
        return nullptr;
    }
    car->SetSpawnPoint(&spawn);
    return car;
}

void SandboxRespawner::SpawnPlayer(Spawn& spawn) {
    if (CarController* car = Create(carTemplate_PLAYER, spawn)) car->SetSkin(nullptr);
}

void SandboxRespawner::SpawnBot(Spawn& spawn, const engine::AssetRef<SkinData>& skin) {
    CarController* car = Create(BotTemplateFor(spawn), spawn);
    if (!car) return;
    car->SetSkin(skin);
    if (ICarInput* input = car->input.get()) input->SetPath(spawn.AssignedPath.get());
}

const engine::AssetRef<engine::Prefab>& SandboxRespawner::BotTemplateFor(const Spawn& spawn) const {
    // Static, because the function returns a reference; Create reports the empty template.
    static const engine::AssetRef<engine::Prefab> none;
    if (botTemplates.empty()) return none;
    for (size_t i = 0; i < botSpawns_.size(); ++i) {
        // With three bot points and two templates, the indices 0, 1, 2 pick templates 0, 1, 1. The
        // subtraction relies on the empty check above.
        if (botSpawns_[i].get() == &spawn)
            return botTemplates[std::min(i, botTemplates.size() - 1)];
    }
    return botTemplates.back();
}
