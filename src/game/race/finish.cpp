/*
 * Finds the car above the touching collider and relies on its `finished` flag to raise the event
 * once.
 */
#include "game/race/finish.hpp"

#include "engine/core/game_object.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"

void Finish::OnTriggerEnter(engine::Collider& other) {
    CarController* car = other.gameObject().GetComponentInParent<CarController>();
    if (!car || car->finished) return;
    car->SetFinished(true);
    GameActions::OnFinishEnter.Raise(*car);
}
