#include "game/car/arrow_indicator.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"

namespace {
const engine::Vector3 kRestingPlace{0.0f, 0.0f, 2.5f};
}  // namespace

void ArrowIndicator::OnEnable() {
    transform().SetLocalEulerAngles(engine::Vector3(0.0f));
    transform().SetLocalPosition(kRestingPlace);
}

void ArrowIndicator::Update() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
    if (!physics) return;
    engine::Transform& t = transform();
    const engine::Vector3 down(0.0f, -1.0f, 0.0f);

    // Slope: two rays straight down from the probe points, raised by a unit.
    engine::RaycastHit front, back;
    const bool frontHit = physics->Raycast(t.TransformPoint(frontPoint) + engine::kVectorUp, down,
                                           front, 5.0f, groundLayer);
    const bool backHit = physics->Raycast(t.TransformPoint(backPoint) + engine::kVectorUp, down,
                                          back, 5.0f, groundLayer);
    if (frontHit && backHit) {
        const engine::Vector3 along = front.point - back.point;
        if (glm::length(along) > 1e-6f) {
            t.SetRotation(engine::LookRotation(glm::normalize(along)));
            // Pitch in 0..360: 0 to 90 is nose down and is flattened; 270 to 360 is nose up.
            float pitch = t.localEulerAngles().x;
            if (pitch < 90.0f) pitch = 0.0f;
            t.SetLocalEulerAngles(engine::Vector3(pitch, 0.0f, 0.0f));
        }
    }

    // Ground snap along the arrow's own down.
    engine::RaycastHit ground;
    if (physics->Raycast(t.position() + t.up() * 5.0f, -t.up(), ground, 10.0f, groundLayer)) {
        t.SetPosition(ground.point);
        if (t.localPosition().y < 0.0f) t.SetLocalPosition(kRestingPlace);
    }

    t.SetLocalPosition(engine::Vector3(0.0f, t.localPosition().y, kRestingPlace.z));
}
