/*
 * Points the follow camera at a player's car when it spawns. The spawn event is heard only between
 * OnEnable and OnDisable; the car overload drops bots and hands the rest to the object overload.
 */
#include "game/car/set_camera_target.hpp"

#include "engine/core/log.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"

void SetCameraTarget::Awake() {
    virtualCamera = GetComponent<engine::FollowCamera>();
}

void SetCameraTarget::OnEnable() {
    GameActions::OnCarSpawned.Register(this, &SetCameraTarget::SetTarget);
}

void SetCameraTarget::OnDisable() {
    // Must name the same object and method as the registration in OnEnable.
    GameActions::OnCarSpawned.Unregister(this, &SetCameraTarget::SetTarget);
}

void SetCameraTarget::SetTarget(CarController& car) {
    ICarInput* input = car.input.get();
    if (!input) {
        // Without an input it is nobody's car, least of all the player's.
        engine::log::Warning("car {} has no input; the camera does not follow it",
                             car.gameObject().name());
        return;
    }
    if (input->BotInput()) return;
    SetTarget(&car.gameObject());
}

void SetCameraTarget::SetTarget(engine::GameObject* target) {
    engine::FollowCamera* camera = virtualCamera.get();
    if (!target || !camera) return;
    // The two switches are independent; one that is off leaves the camera's current value in
    // place.
    if (Follow) camera->Follow = &target->transform();
    if (LookAt) camera->LookAt = &target->transform();
}
