#pragma once
// A ray (origin and unit direction) and an infinite plane, for pointer rays and aiming planes.

#include "engine/math/mathf.hpp"

namespace engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is made unit length; a zero direction stays zero.
    Ray(const Vector3& origin, const Vector3& direction);
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    // Signed distance from the origin to the plane along -normal: dot(normal, p) + distance = 0.
    float distance = 0.0f;

    Plane() = default;
    // The plane with that normal (made unit length) through `point`.
    Plane(const Vector3& normal, const Vector3& point);

    float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
    // True when the ray meets the plane in front of its origin; `enter` is the distance along
    // the ray (0 for a ray parallel to the plane, negative when the plane lies behind).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
