#include "game/hazards/push_rigid_body.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/rigidbody.hpp"

void PushRigidBody::Push(engine::GameObject* target) {
    const float now = static_cast<float>(world().time().realtimeSinceStartup);
    if (now - lastPush < delay) return;
    lastPush = now;
    if (!target) return;
    engine::Rigidbody* body = target->GetComponentInParent<engine::Rigidbody>();
    if (!body) return;
    const engine::Vector3 push =
        transform().TransformVector(pushDirection) * force * world().time().fixedDeltaTime;
    body->AddForceAtPosition(push, transform().position(), engine::ForceMode::Force);
}
