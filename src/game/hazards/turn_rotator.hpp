#pragma once
// Turns a target object by the angles of each turn point its own object comes near, in world
// axes and one after another, so the target's orientation follows the turns passed. The turn
// points are taken once, when the rotator starts, nearest first; the nearest one is applied at
// once and the next one watched.
//
//   {"type": "TurnRotator", "TargetToRotate": "@skybox", "DistanceOffset": 10}

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "game/hazards/turn_point.hpp"

class TurnRotator : public engine::Behaviour {
public:
    // Turn points in the order they are used; filled when the rotator starts.
    std::vector<engine::Ref<TurnPoint>> Turns;
    // Distance to the watched turn point at the last physics step.
    float DistanceLeft = 0.0f;
    // At this distance or nearer the watched turn point is applied.
    float DistanceOffset = 10.0f;

    void Start() override;
    void FixedUpdate() override;

    // The turn point watched now; none once all are used.
    TurnPoint* Next() const { return NextTurn.get(); }
    TurnPoint* Last() const { return LastTurn.get(); }
    int Id() const { return TurnId; }

    template <class V>
    void Reflect(V& v) {
        v.Field("TargetToRotate", TargetToRotate);
        v.Field("DistanceOffset", DistanceOffset);
    }

private:
    // Applies the watched turn point (the nearest one, the first time) and watches the next.
    void GetNextTurn();

    engine::Ref<engine::Transform> TargetToRotate;
    int TurnId = 0;
    engine::Ref<TurnPoint> LastTurn;
    engine::Ref<TurnPoint> NextTurn;
};
