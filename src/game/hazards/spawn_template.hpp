#pragma once
// Creates an asset at a given place, for authored callback lists (a trap's OnCarDestroyed, for
// one): at `position`'s world position and rotation, or, without one, at this object's position
// with no rotation. What it creates is not parented. All three forms bind as "Spawn":
//
//   {"target": "@fx", "component": "SpawnTemplate", "method": "Spawn"}
//   {"target": "@fx", "component": "SpawnTemplate", "method": "Spawn",
//    "arg": "assets/prefabs/hazards/impact_effect.json"}
//   {"target": "@fx", "component": "SpawnTemplate", "method": "Spawn",
//    "args": ["assets/prefabs/hazards/impact_effect.json", "@head"]}

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"

class SpawnTemplate : public engine::Behaviour {
public:
    engine::AssetRef<engine::Prefab> template_;
    engine::Ref<engine::Transform> position;

    // Each returns what it created, or null without an asset.
    engine::GameObject* Spawn();
    engine::GameObject* Spawn(const engine::AssetRef<engine::Prefab>& asset);
    engine::GameObject* Spawn(const engine::AssetRef<engine::Prefab>& asset,
                              engine::Transform* positionTransform);

    template <class V>
    void Reflect(V& v) {
        v.Field("template", template_);
        v.Field("position", position);
        v.Operation("Spawn", &SpawnTemplate::SpawnAction);
        v.Operation("Spawn", &SpawnTemplate::SpawnAssetAction);
        v.Operation("Spawn", &SpawnTemplate::SpawnAssetAtAction);
    }

private:
    void SpawnAction() { Spawn(); }
    void SpawnAssetAction(const engine::AssetRef<engine::Prefab>& asset) { Spawn(asset); }
    void SpawnAssetAtAction(const engine::AssetRef<engine::Prefab>& asset,
                            engine::Transform* positionTransform) {
        Spawn(asset, positionTransform);
    }
};
