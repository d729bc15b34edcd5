#pragma once
// Sits on the level's follow camera and points it at the player's car whenever one is created,
// re-created cars included. Bot cars are ignored.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/rig/follow_camera.hpp"

class CarController;

class SetCameraTarget : public engine::Behaviour {
public:
    // The follow camera on the same object, found when created.
    engine::Ref<engine::FollowCamera> virtualCamera;
    bool Follow = true;
    bool LookAt = true;

    void SetTarget(CarController& car);
    void SetTarget(engine::GameObject* target);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("Follow", Follow);
        v.Field("LookAt", LookAt);
    }
};
