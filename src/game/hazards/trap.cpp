#include "game/hazards/trap.hpp"

#include "game/car/car_controller.hpp"

void Trap::OnTargetEnter(engine::GameObject* target) {
    if (!target) return;
    CarController* car = target->GetComponentInParent<CarController>();
    if (!car) return;
    // Just brought back where this trap reaches: spared, or it would be wrecked every step.
    if (car->InRespawnGrace()) return;
    // A car already destroyed this frame (by another trap) stays destroyed once, but this trap
    // still tells its own listeners.
    car->Destroy();
    OnCarDestroyed.Invoke(car);
}
