#pragma once
// Vector and rotation helpers on GLM. World axes: +x right, +y up, +z forward. Angles in degrees
// unless a name says otherwise.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline const Vector3 kVectorForward{0.0f, 0.0f, 1.0f};
inline const Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
inline const Vector3 kVectorRight{1.0f, 0.0f, 0.0f};
inline const Quaternion kQuaternionIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Unsigned angle between two vectors, 0..180; a zero vector gives 0.
float Angle(const Vector3& from, const Vector3& to);

// Angle from `from` to `to` seen about `axis`, -180..180. Exactly opposite vectors count as +180;
// a zero vector gives 0.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// Turns a vector by `degrees` about world up (+y); positive turns +z towards +x.
Vector3 RotateAroundUp(const Vector3& v, float degrees);

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quaternion EulerToQuaternion(const Vector3& degrees);
// Euler angles of a rotation in the same order, each read back in 0..360.
Vector3 QuaternionToEuler(const Quaternion& q);

Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that looks along `forward` with `up` as near to up as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3{0.0f, 1.0f, 0.0f});

// Critically damped spring towards `target` (Game Programming Gems 4, 1.10). `velocity` carries
// the state between calls. A negative maxSpeed means no limit; deltaTime <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = -1.0f);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed = -1.0f);

// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

// Vector with its component along `normal` removed.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);

float Repeat(float t, float length);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float v);

}  // namespace engine

namespace engine {

// Linear RGBA colour, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

}  // namespace engine
