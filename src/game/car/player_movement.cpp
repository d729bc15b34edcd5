#include "game/car/player_movement.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/foundation/engine_extensions.hpp"

namespace {

// The ground probe starts this far above the car, so that it starts above a ground it rests on.
constexpr float kProbeLift = 0.05f;
// The slope probes start above the car, and reach this far down.
constexpr float kSlopeProbeHeight = 2.0f;
constexpr float kSlopeProbeLength = 10.0f;
constexpr float kSlopeProbeAhead = 0.5f;
// A car tilted further than this (the cosine of its tilt, some 70 degrees) is off its wheels.
constexpr float kUprightEnough = 0.3f;
// Slower than this a car is at rest: its corners are looked under only then, not in flight.
constexpr float kRestingSpeed = 0.5f;

}  // namespace

engine::Rigidbody* PlayerMovement::Rig() {
    if (engine::Rigidbody* rig = TargetRig.get()) return rig;
    if (!reportedMissingRig_) {
        reportedMissingRig_ = true;
        engine::log::Error("PlayerMovement on '{}' has no TargetRig; the car cannot move",
                           gameObject().name());
    }
    return nullptr;
}

void PlayerMovement::Start() {
    engine::Rigidbody* rig = Rig();
    if (!rig) return;
    if (engine::Transform* marker = centerOfMass.get())
        rig->SetCenterOfMass(marker->localPosition());
    // CanPush needs a new contact report after each FixedUpdate, so a resting body has to stay
    // awake.
    rig->SetSleepThreshold(0.0f);
}

void PlayerMovement::Update() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
    if (!physics) {
        isGrounded = false;
        return;
    }
    const engine::Vector3 from = transform().position() + engine::kVectorUp * kProbeLift;
    isGrounded = physics->Raycast(from, -engine::kVectorUp, detectionDistance, GroundMask);
    // A car resting tilted on an edge (a bumper's top, a kerb of the road) stands on a corner of
    // its underside with nothing under its middle: looked for under the middle alone, it could
    // never be flicked again. So an upright car at rest looks under the four corners of its box
    // too, for the road and what stands on it (not other cars: that would read its own body).
    const engine::BoxCollider* box = gameObject().GetComponent<engine::BoxCollider>();
    const engine::Rigidbody* rig = TargetRig.get();
    if (isGrounded || !box || !rig || glm::length(rig->velocity()) > kRestingSpeed ||
        transform().up().y < kUprightEnough)
        return;
    engine::LayerMask road = GroundMask;
    road.value &= ~(1u << static_cast<unsigned>(gameObject().layer()));
    const engine::Vector3 half = box->size() * 0.5f;
    for (const float x : {-half.x, half.x}) {
        for (const float z : {-half.z, half.z}) {
            const engine::Vector3 corner =
                transform().TransformPoint(box->center() + engine::Vector3(x, -half.y, z));
            if (physics->Raycast(corner + engine::kVectorUp * kProbeLift, -engine::kVectorUp,
                                 detectionDistance, road)) {
                isGrounded = true;
                return;
            }
        }
    }
}

void PlayerMovement::FixedUpdate() {
    // Contacts reported after this set the flag again; without the reset it would stay true once
    // the car had left the ground.
    IsTouchingGround = false;
}

void PlayerMovement::OnCollisionStay(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject();
    if (other && EngineExtensions::Contains(GroundMask, other->layer())) IsTouchingGround = true;
}

bool PlayerMovement::CanPush() const {
    // Reads the reference directly, so asking without a body answers false and logs nothing.
    const engine::Rigidbody* rig = TargetRig.get();
    if (!rig) return false;
    // The speed includes the vertical part, so a fast fall or bounce blocks a push too.
    return glm::length(rig->velocity()) <= pushStep && IsTouchingGround;
}

void PlayerMovement::ResetVelocity() {
    if (engine::Rigidbody* rig = Rig()) rig->SetVelocity(engine::Vector3{0.0f});
}

void PlayerMovement::OnFlickStart() {
    engine::Rigidbody* rig = Rig();
    if (!rig) return;
    ResetVelocity();
    rig->SetConstraints(engine::RigidbodyConstraints::FreezePositionX |
                        engine::RigidbodyConstraints::FreezePositionZ);
}

void PlayerMovement::OnFlick(engine::Vector3 flickVector) {
    engine::Rigidbody* rig = Rig();
    if (!rig) return;
    // Lifts every constraint on the body, not just the two from OnFlickStart, and comes before the
    // strength check so that a zero flick still frees the car.
    rig->SetConstraints(engine::RigidbodyConstraints::None);
    const float m = glm::length(flickVector);
    if (!(m > 0.0f)) return;  // a flick of no strength only lets go
    const engine::Vector3 n = flickVector / m;
    const float dt = world().time().fixedDeltaTime;
    // With flick (0, 0, 0.5), pushForce 1000, jumpForce 400 and a step of 0.02 s, this is (0, 200,
    // 500) * 0.02 = (0, 4, 10), which adds (0, 0.08, 0.2) to the velocity.
    const engine::Vector3 force = (n * m * pushForce + engine::kVectorUp * jumpForce * m) * dt;
    // Mass plays no part: the next step changes the velocity by force * dt.
    rig->AddForce(force, engine::ForceMode::Acceleration);
}

engine::Vector3 PlayerMovement::GetTrackForward() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
    if (!physics) return engine::kVectorForward;
    const engine::Vector3 above = transform().position() + engine::kVectorUp * kSlopeProbeHeight;
    const engine::Vector3 down = -engine::kVectorUp;
    engine::RaycastHit front, back;
    // The slope is the road's: a car that counts other cars as ground must not read its own roof.
    engine::LayerMask road = GroundMask;
    // Clears the bit of the car's layer: on layer 8 a mask of 0x180 becomes 0x080. Everything else
    // on that layer is skipped as well.
    road.value &= ~(1u << static_cast<unsigned>(gameObject().layer()));
    const bool frontHit = physics->Raycast(above + engine::kVectorForward * kSlopeProbeAhead, down,
                                           front, kSlopeProbeLength, road);
    const bool backHit = physics->Raycast(above, down, back, kSlopeProbeLength, road);
    if (!frontHit || !backHit) return engine::kVectorForward;
    // A front point 0.5 ahead and 0.1 higher gives (0, 0.1, 0.5), about (0, 0.196, 0.981) once
    // normalised.
    const engine::Vector3 along = front.point - back.point;
    const float len = glm::length(along);
    return len > 0.0f ? along / len : engine::kVectorForward;
}
