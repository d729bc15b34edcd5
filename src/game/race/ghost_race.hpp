#pragma once
// The race against the player's best run. Sits beside the race controller in every level: from
// the level start it samples the player's car a few times a second of race time, and when the
// player's car crosses the finish faster than the level's ghost (or when there is none yet) the
// run becomes the ghost, written to its own file in the storage folder. When a level starts with
// a ghost, a car of the player's template drawn only in `ghostMaterial` follows that run: it has
// no body, no collider and no controller, so nothing collides with it and no checkpoint, finish
// or race ever counts it.
//
//   {"type": "GhostRace", "carTemplate": "prefabs/car_player.json",
//    "ghostMaterial": "materials/ghost.json", "samplesPerSecond": 5}

#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/material.hpp"
#include "game/race/ghost_run.hpp"

class CarController;

class GhostRace : public engine::Behaviour {
public:
    engine::AssetRef<engine::Prefab> carTemplate;
    engine::AssetRef<engine::Material> ghostMaterial;
    float samplesPerSecond = 5.0f;

    // The ghost this level started with; empty when it has none.
    const GhostRun& ghost() const { return ghost_; }
    bool hasGhost() const { return !ghost_.poses.empty(); }
    // The car that follows the ghost; null without a ghost.
    engine::GameObject* ghostCar() const { return ghostCar_.get(); }
    // Seconds of race time since the level start.
    float raceTime() const { return raceTime_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("carTemplate", carTemplate);
        v.Field("ghostMaterial", ghostMaterial);
        v.Field("samplesPerSecond", samplesPerSecond);
    }

private:
    void OnControlState(bool on);
    void OnFinishReached(CarController& car);
    CarController* PlayerCar() const;
    void Sample();
    void BuildGhostCar();
    void PlaceGhost();

    std::string level_;
    GhostRun ghost_;
    GhostRun run_;  // the attempt under way
    engine::Ref<engine::GameObject> ghostCar_;
    bool racing_ = false;
    bool finished_ = false;
    float raceTime_ = 0.0f;
    float nextSample_ = 0.0f;
};
