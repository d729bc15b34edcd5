#include "game/race/check_point.hpp"

#include "engine/core/transform.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/engine_extensions.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/spawn.hpp"

void CheckPoint::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (!EngineExtensions::Contains(CarMask, object.layer())) return;
    // A car's collider on a car layer sits on the object that carries the controller.
    CarController* car = object.GetComponent<CarController>();
    if (!car) return;
    Spawn* spawn = car->SpawnPoint.get();
    if (!spawn) return;
    spawn->transform().SetParent(&transform(), true);
    spawn->RefreshLocalPosition();
    GameActions::OnCheckpointPassed.Raise(*car);
}
