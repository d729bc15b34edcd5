#pragma once
// A trigger across the track that takes over the spawn point of every car passing through it,
// so that a destroyed car comes back at the last checkpoint it crossed. There is no order: the
// checkpoint entered last holds the spawn point, even one behind the car.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/collider.hpp"

class CheckPoint : public engine::Behaviour {
public:
    // The trigger volume; for the editor drawing.
    engine::Ref<engine::Collider> CheckpointBox;
    // Layers whose objects count as cars.
    engine::LayerMask CarMask;
    engine::Vector3 GizmosSize{0.0f};
    engine::Vector3 GizmosOffset{0.0f};

    void OnTriggerEnter(engine::Collider& other) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("CheckpointBox", CheckpointBox);
        v.Field("CarMask", CarMask);
        v.Field("GizmosSize", GizmosSize);
        v.Field("GizmosOffset", GizmosOffset);
    }
};
