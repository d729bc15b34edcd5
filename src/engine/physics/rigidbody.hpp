#pragma once
// A simulated body. Its colliders are those on its object and on the children below it that have
// no body of their own; together they form one compound shape. The physics world moves the
// object's transform after each step; setting the transform from outside teleports the body.
//
// Forces gather until the next step and change the velocity then (see ForceMode); reading the
// velocity right after AddForce still gives the old value.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: each step the velocity is scaled by max(0, 1 - drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Kinematic bodies ignore forces and gravity and move only when told to; they push and carry
    // the dynamic bodies they touch when moved with MovePosition / MoveRotation.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // In the object's space (position and rotation, not scale). Until set, the volume-weighted
    // centre of the body's colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Kinetic energy per unit of mass below which the body may fall asleep; 0: it never sleeps.
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The object's pose as the body holds it. Setting it teleports body and transform at once.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // Moves the body during the next step: kinematic bodies sweep there, pushing and carrying
    // what they touch; dynamic bodies are placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // Also turns the body by the torque of the force about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Torque about world axes; Acceleration and VelocityChange ignore the inertia.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("mass", mass_);
        v.Field("drag", drag_);
        v.Field("angularDrag", angularDrag_);
        v.Field("useGravity", useGravity_);
        v.Field("isKinematic", isKinematic_);
        v.Field("constraints", constraints_);
    }

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_{0.0f};
    float sleepThreshold_ = 0.005f;
    float maxAngularVelocity_ = 7.0f;
    // Kept while the body is outside a physics world.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};

    detail::BodyState* state_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

// The moving (not kinematic) body an object is part of, or null: what casts a blob shadow.
const Rigidbody* MovingBodyOf(const GameObject& object);

}  // namespace engine
