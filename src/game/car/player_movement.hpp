#pragma once
// The physics side of a car, the player's or a bot's. It owns no input: the car controller tells
// it when aiming begins and when to flick. It holds the car still while the player aims, turns a
// flick into one push with lift, keeps track of whether the car stands on the ground and is slow
// enough to be pushed again, and measures the slope of the track under the car.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigidbody.hpp"

class PlayerMovement : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> TargetRig;
    // Multipliers of the horizontal and the upward part of a flick. A flick changes the car's
    // velocity by (pushForce * v + jumpForce * |v| * up) * dt^2, so they are large numbers.
    float pushForce = 1.0f;
    float jumpForce = 1.0f;
    // Highest speed, in units per second, at which the car may be pushed again.
    float pushStep = 3.0f;
    engine::LayerMask GroundMask;
    // Length of the downward ground probe.
    float detectionDistance = 0.0f;
    // Its local position becomes the body's centre of mass.
    engine::Ref<engine::Transform> centerOfMass;
    // Result of the last ground probe.
    bool isGrounded = false;
    // A ground contact was reported in the last physics step.
    bool IsTouchingGround = false;

    bool IsGrounded() const { return isGrounded; }
    // Touching ground and no faster than pushStep (equal passes).
    bool CanPush() const;

    // Aiming begins: stop and hold the car in x and z; it may still settle and turn.
    void OnFlickStart();
    // Release the hold and push along the world-space flick (horizontal, length 0 to 1).
    void OnFlick(engine::Vector3 flickVector);
    // Linear velocity to zero; the spin stays.
    void ResetVelocity();
    // Unit direction of the track under the car, measured along world +z: (0, 0, 1) tilted by
    // the ground's slope, or (0, 0, 1) itself when either probe finds no ground.
    engine::Vector3 GetTrackForward();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionStay(const engine::Collision& collision) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("TargetRig", TargetRig);
        v.Field("pushForce", pushForce);
        v.Field("jumpForce", jumpForce);
        v.Field("pushStep", pushStep);
        v.Field("GroundMask", GroundMask);
        v.Field("detectionDistance", detectionDistance);
        v.Field("centerOfMass", centerOfMass);
        v.Field("isGrounded", isGrounded);
        v.Field("IsTouchingGround", IsTouchingGround);
        v.Operation("OnFlickStart", &PlayerMovement::OnFlickStart);
        v.Operation("OnFlick", &PlayerMovement::OnFlick);
        v.Operation("ResetVelocity", &PlayerMovement::ResetVelocity);
    }

private:
    // The body, or null with one error logged for this component.
    engine::Rigidbody* Rig();
    bool reportedMissingRig_ = false;
};
