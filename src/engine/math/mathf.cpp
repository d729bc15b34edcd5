/*
 * Angle, rotation, smoothing and range helpers built on GLM. Angles are taken and returned in
 * degrees and become radians only around the trigonometry. Nothing is stored here between calls;
 * SmoothDamp keeps its speed in the caller's `velocity`, which must be passed back each frame.
 * EulerToQuaternion and QuaternionToEuler share one rotation order and must change together.
 */
#include "engine/math/mathf.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRad2Deg;
}

// The sign tells whether the cross product points along `axis` or against it: from +x to +y about
// +z gives 90, and the reverse gives -90. Exactly opposite vectors have no cross product and give
// +180.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    const Vector3 c = glm::cross(from, to);
    const float s = axis.x * c.x + axis.y * c.y + axis.z * c.z;
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

// A positive turn takes +z towards +x: 90 degrees turns (0, 0, 1) into (1, 0, 0), within rounding.
Vector3 RotateAroundUp(const Vector3& v, float degrees) {
    const float r = degrees * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The axis may have any length; one too short to give a direction means no rotation.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return kQuaternionIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = AngleAxis(degrees.x, kVectorRight);
    const Quaternion qy = AngleAxis(degrees.y, kVectorUp);
    const Quaternion qz = AngleAxis(degrees.z, kVectorForward);
    // The right-hand factor acts first, so a vector is turned about z, then x, then y.
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -30 stays -30 and then becomes 330. A tiny negative value plus 360 can
// round to 360 itself, which the second test turns into 0.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row] in GLM. Row 1 is (cx sz, cx cz, -sx).
    const glm::mat3 m = glm::mat3_cast(q);
    // This is never negative, so the pitch stays within -90 to 90 before wrapping. Angles (100, 0,
    // 0) may come back as (80, 180, 180), which is the same rotation.
    const float cx = std::hypot(m[0][1], m[1][1]);
    // atan2 keeps the pitch exact next to the vertical, where asin(-m[2][1]) loses digits.
    const float x = std::atan2(-m[2][1], cx);
    float y, z;
    if (cx > 1e-6f) {
        y = std::atan2(m[2][0], m[2][2]);
        // Roll from the entries that do not shrink with cos(x), undoing the yaw just found, so a
        // pitch a hair short of the lock still gives the exact rotation back.
        const float sy = std::sin(y), cy = std::cos(y);
        z = std::atan2(sy * m[1][2] - cy * m[1][0], cy * m[0][0] - sy * m[0][2]);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return kQuaternionIdentity;
    const Vector3 forward = glm::normalize(forwardIn);
    Vector3 right = glm::cross(upIn, forward);
    // A zero `upIn` also lands here. The substitute axis is chosen by forward.y so that it is
    // never nearly parallel to `forward`.
    if (glm::dot(right, right) < 1e-12f) {
        // Looking straight along up: any right will do.
        right = glm::cross(std::abs(forward.y) < 0.9f ? kVectorUp : kVectorRight, forward);
    }
    right = glm::normalize(right);
    // Recomputed so that the three axes are at right angles even when `upIn` leans towards
    // `forward`.
    const Vector3 up = glm::cross(forward, right);
    glm::mat3 basis;
    basis[0] = right;
    basis[1] = up;
    basis[2] = forward;
    return glm::normalize(glm::quat_cast(basis));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Leaves `velocity` untouched and keeps the division by deltaTime further down valid.
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715 = 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    // A negative maxSpeed means no limit. With maxSpeed 10 and smoothTime 0.5, a gap of 20 is
    // treated as 5, so the step aims at a nearer target.
    if (maxSpeed >= 0.0f) {
        const float maxChange = maxSpeed * smoothTime;
        change = std::clamp(change, -maxChange, maxChange);
    }
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed) {
    if (deltaTime <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - targetIn;
    const Vector3 originalTarget = targetIn;
    if (maxSpeed >= 0.0f) {
        const float maxChange = maxSpeed * smoothTime;
        const float sq = glm::dot(change, change);
        // Limits the length, not each component, so the direction of travel is kept.
        if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    }
    const Vector3 target = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // A positive dot product means the output lies beyond the target as seen from `current`.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float sq = glm::dot(d, d);
    // Equal points return first, as their direction would be 0 / 0. The sign test matters because
    // squaring hides it: a negative maxDelta moves away from the target.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length lets `normal` have any length: (1, 2, 3) with normal (0, 2,
    // 0) gives (1, 0, 3).
    return v - normal * (glm::dot(v, normal) / sq);
}

// floor makes negative values wrap upwards: Repeat(-1, 5) is -1 + 5 = 4. `length` must be above
// zero; the clamp catches rounding at the ends.
float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Works for a falling range too: from 20 to 10, the value 12 gives -8 / -10 = 0.8. Equal ends give
// 0 instead of dividing by zero.
float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

}  // namespace engine
