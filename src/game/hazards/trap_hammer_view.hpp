#pragma once
// A hammer that swings down onto the track and back, forever: each cycle swings by
// `rotateAngle` about z (and to 0 about x) in `animationTime`, holds for `touchDelay`, swings back
// and puffs `hitParticles` where the head strikes the ground 0.15 s into the return, then pauses
// for `betweenDelay`. The cycle starts `initialDelay` seconds after the hammer wakes and runs on
// game time.

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween.hpp"
#include "game/hazards/delayed_start.hpp"

class Trap_HammerView : public engine::Behaviour {
public:
    // How long into the return swing the head meets the ground.
    static constexpr float kStrikeAfterReturn = 0.15f;
    // Reach of the ground probe below the head.
    static constexpr float kStrikeProbe = 10.0f;
    // The effect sits this far above the struck ground.
    static constexpr float kStrikeLift = 0.1f;

    float rotateAngle = 60.0f;
    float animationTime = 1.0f;
    float initialDelay = 0.0f;
    float betweenDelay = 1.0f;
    float touchDelay = 1.0f;
    engine::Ref<engine::Transform> headTransform;
    engine::LayerMask groundLayer;
    engine::AssetRef<engine::Prefab> hitParticles;
    engine::tween::Sequence sequence;

    // Plays the cycle from its beginning.
    void StartSequence();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("rotateAngle", rotateAngle);
        v.Field("animationTime", animationTime);
        v.Field("initialDelay", initialDelay);
        v.Field("betweenDelay", betweenDelay);
        v.Field("touchDelay", touchDelay);
        v.Field("headTransform", headTransform);
        v.Field("groundLayer", groundLayer);
        v.Field("hitParticles", hitParticles);
        v.Operation("StartSequence", &Trap_HammerView::StartSequence);
    }

private:
    // The puff where the head meets the ground, if it does.
    void Strike();

    DelayedStart start_;
};
