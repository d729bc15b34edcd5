#pragma once
// Watches a trigger volume and reports each object of `targetLayer` whose collider enters it;
// the report is bound in the level data to a trap's action:
//
//   {"type": "EnterDetector", "targetLayer": ["Car"],
//    "OnTargetEnter": [{"target": "@hammer", "component": "Trap", "method": "OnTargetEnter"}]}
//
// The object reported is the one that owns the entering collider, which for a car may be a child
// of the car.

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/collider.hpp"

class EnterDetector : public engine::Behaviour {
public:
    engine::LayerMask targetLayer;
    engine::Event<engine::GameObject*> OnTargetEnter;

    void OnTriggerEnter(engine::Collider& other) override;
    // Authoring set-up: a body on the detector's object is made kinematic and weightless, so the
    // volume stays where it was put.
    void Reset();

    template <class V>
    void Reflect(V& v) {
        v.Field("targetLayer", targetLayer);
        v.Field("OnTargetEnter", OnTargetEnter);
        v.Operation("Reset", &EnterDetector::Reset);
    }
};
