#include "game/hazards/push_rigid_body.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/car/car_controller.hpp"

void PushRigidBody::Push(engine::GameObject* target) {
    const float now = static_cast<float>(world().time().realtimeSinceStartup);
    if (now - lastPush < delay) return;
    // A car just brought back in the pusher's reach is left alone, as if it were not there.
    if (target) {
        const CarController* car = target->GetComponentInParent<CarController>();
        if (car && car->InRespawnGrace()) return;
    }
    lastPush = now;
    if (!target) return;
    engine::Rigidbody* body = target->GetComponentInParent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vector3 push =
        transform().TransformVector(pushDirection) * force * world().time().fixedDeltaTime;
    body->AddForceAtPosition(push, transform().position(), engine::ForceMode::Force);
}
