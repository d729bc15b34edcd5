#pragma once
// Puts an effect where something hits this object hard enough: on each collision that begins
// with an object of `layerMask` at a relative speed of at least `velocityTrigger`, an instance of
// `template` appears at the first contact point, unturned.

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_types.hpp"

class CollisionTemplatesSpawner : public engine::Behaviour {
public:
    engine::LayerMask layerMask = engine::kAllLayers;
    // World units per second; an impact at exactly this speed counts.
    float velocityTrigger = 0.0f;
    engine::AssetRef<engine::Prefab> template_;

    void OnCollisionEnter(const engine::Collision& collision) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("layerMask", layerMask);
        v.Field("velocityTrigger", velocityTrigger);
        v.Field("template", template_);
    }
};
