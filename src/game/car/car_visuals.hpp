#pragma once
// The look of a car reacting to the flick: while aiming the body turns to the aim and stretches
// like a slingshot (the rear part slides back, the spring between the parts lengthens); on
// release the stretch snaps back and a burst plays. Dust plays and skid trails are laid while
// the car is on the ground. Driven only by the car controller.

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

    void ResetRotation(engine::Vector3 forward);
    void SetPointerState(bool visible);
    void SetStretch(engine::Vector3 direction, float amount);
    void OnFlick();
    void GorundStateChanged(bool isGrounded);

    void Awake() override;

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
        v.Operation("SetPointerState", &CarVisuals::SetPointerState);
        v.Operation("OnFlick", &CarVisuals::OnFlick);
        v.Operation("GorundStateChanged", &CarVisuals::GorundStateChanged);
    }

private:
    void SetState(float amount);
    engine::Routine SnapBack();
    engine::RoutineHandle snapBack_;
    bool warnedNoTrailTemplate_ = false;
};
