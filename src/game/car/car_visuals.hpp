#pragma once
// The look of a car reacting to the flick: while aiming the body turns to the aim and stretches
// like a slingshot (the rear part slides back, the spring between the parts lengthens); on
// release the stretch snaps back and a burst plays. Dust plays and skid trails are laid while
// the car is on the ground, and with a ground mask only by a wheel that is over still ground
// itself: not by one out past the edge over the sea, nor on a moving platform that would carry
// the ground away from under the mark. Driven by the car controller.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/particle_system.hpp"

class CarVisuals : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> front;
    // Its local x follows the stretch.
    engine::Ref<engine::Transform> back;
    // Its local x scale follows the stretch.
    engine::Ref<engine::Transform> spring;
    std::vector<engine::Ref<engine::ParticleSystem>> dustParticles;
    // Anchors where skid trails are attached while on the ground.
    std::vector<engine::Ref<engine::Transform>> trails;
    engine::Ref<engine::ParticleSystem> flickParticles;
    engine::Ref<engine::GameObject> pointer;
    // Rear-part offset at full strength.
    float maxStretch = 3.0f;
    // Rest length of the spring; its sign gives the sign of the spring's scale.
    float springDefaultDistance = -2.0f;
    // A skid trail: a prefab whose root carries the trail renderer.
    engine::AssetRef<engine::Prefab> trailsTemplate;
    float currentAmount = 0.0f;
    engine::Ref<engine::Transform> localTransform;
    // What a wheel lays marks on; none: wherever the car is on the ground.
    engine::LayerMask groundMask;
    // How far below a trail anchor that ground may be.
    float markReach = 0.8f;

    void ResetRotation(engine::Vector3 forward);
    void SetPointerState(bool visible);
    void SetStretch(engine::Vector3 direction, float amount);
    void OnFlick();
    void GorundStateChanged(bool isGrounded);

    void Awake() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("front", front);
        v.Field("back", back);
        v.Field("spring", spring);
        v.Field("dustParticles", dustParticles);
        v.Field("trails", trails);
        v.Field("flickParticles", flickParticles);
        v.Field("pointer", pointer);
        v.Field("maxStretch", maxStretch);
        v.Field("springDefaultDistance", springDefaultDistance);
        v.Field("trailsTemplate", trailsTemplate);
        v.Field("currentAmount", currentAmount);
        v.Field("groundMask", groundMask);
        v.Field("markReach", markReach);
        v.Operation("SetPointerState", &CarVisuals::SetPointerState);
        v.Operation("OnFlick", &CarVisuals::OnFlick);
        v.Operation("GorundStateChanged", &CarVisuals::GorundStateChanged);
    }

private:
    void SetState(float amount);
    engine::Routine SnapBack();
    // Lays or ends each wheel's mark and starts or stops the dust, as the wheels stand now.
    void UpdateMarks();
    bool OverStillGround(const engine::Transform& anchor) const;
    engine::RoutineHandle snapBack_;
    bool warnedNoTrailTemplate_ = false;
    bool grounded_ = false;
    std::vector<bool> dustOn_;
};
