#pragma once
// Shoves the body of a reported object: a continuous force along `pushDirection` (in the
// pusher's axes, turned and scaled with it) applied at the pusher's position, so that an
// off-centre push also spins the body. Pushes closer than `delay` seconds of real time to the
// last accepted one are refused, also when that one found no body. A car in its respawn grace
// is not shoved and starts no pause.

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

class PushRigidBody : public engine::Behaviour {
public:
    float force = 1.0f;
    engine::Vector3 pushDirection{0.0f, 1.0f, 0.4f};
    float delay = 0.3f;
    // Real time since start of the last accepted push.
    float lastPush = 0.0f;

    void Push(engine::GameObject* target);

    template <class V>
    void Reflect(V& v) {
        v.Field("force", force);
        v.Field("pushDirection", pushDirection);
        v.Field("delay", delay);
        v.Operation("Push", &PushRigidBody::Push);
    }
};
