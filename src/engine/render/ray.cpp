/*
 * Normalises rays and planes on construction, which lets Raycast return a true distance.
 */
#include "engine/render/ray.hpp"

#include <cmath>

namespace engine {

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
    const float len = glm::length(d);
    direction = len > 0.0f ? d / len : Vector3(0.0f);
}

Plane::Plane(const Vector3& n, const Vector3& point) {
    const float len = glm::length(n);
    normal = len > 0.0f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
    distance = -glm::dot(normal, point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = glm::dot(ray.direction, normal);
    const float height = -glm::dot(ray.origin, normal) - distance;
    // Nearly parallel rays stop here, before the division. Otherwise, from height 10 straight down
    // onto y = 0, height and along are -10 and -1, so enter is 10.
    if (std::abs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = height / along;
    return enter > 0.0f;
}

}  // namespace engine
