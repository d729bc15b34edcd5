#pragma once
// Sandbox stand-in for the race controller: on the first frame it creates the player's car and
// one bot per bot spawn point, hands them input, and re-creates every destroyed car at once at
// its spawn point (a bot in the skin it wore, on the same path). It keeps no score.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "game/foundation/spawn.hpp"
#include "game/progress/skin_data.hpp"

class CarController;

class SandboxRespawner : public engine::Behaviour {
public:
    engine::AssetRef<engine::Prefab> carTemplate_PLAYER;
    // One template per bot spawn point, in the order the spawn points are listed; the last one
    // serves the rest. Bots differ by their authored timing and aiming error.
    std::vector<engine::AssetRef<engine::Prefab>> botTemplates;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("carTemplate_PLAYER", carTemplate_PLAYER);
        v.Field("botTemplates", botTemplates);
    }

private:
    void OnCarDestroyed(CarController& car);
    void SpawnPlayer(Spawn& spawn);
    void SpawnBot(Spawn& spawn, const engine::AssetRef<SkinData>& skin);
    CarController* Create(const engine::AssetRef<engine::Prefab>& prefab, Spawn& spawn);
    const engine::AssetRef<engine::Prefab>& BotTemplateFor(const Spawn& spawn) const;

    std::vector<engine::Ref<Spawn>> botSpawns_;
};
