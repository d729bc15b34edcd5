#pragma once
// A pillar that sinks into the track and rises again, forever: up for `visibleTime`, down by
// `moveRange` in `movingTime`, down for `hidedTime`, back up in `movingTime`. The moves are
// relative, so the pillar returns to its authored height after every cycle. The cycle starts
// `initialDelay` seconds after the pillar wakes and runs on game time.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween.hpp"
#include "game/hazards/delayed_start.hpp"

class Trap_BlockerView : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> movablePillar;
    float initialDelay = 0.0f;
    float moveRange = 2.0f;
    float movingTime = 3.0f;
    float hidedTime = 2.0f;
    float visibleTime = 2.0f;
    engine::tween::Sequence sequence;

    // Plays the cycle from its beginning; nothing without a pillar.
    void StartSequence();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("movablePillar", movablePillar);
        v.Field("initialDelay", initialDelay);
        v.Field("moveRange", moveRange);
        v.Field("movingTime", movingTime);
        v.Field("hidedTime", hidedTime);
        v.Field("visibleTime", visibleTime);
        v.Operation("StartSequence", &Trap_BlockerView::StartSequence);
    }

private:
    DelayedStart start_;
};
