/*
 * Keeps a box as centre and half size, and goes through its corners to merge two boxes. A default
 * box is a point at the origin, so growing one from it keeps the origin inside.
 */
#pragma once
// An axis-aligned box in world space.

#include <algorithm>

#include "engine/math/mathf.hpp"

namespace engine {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    void Encapsulate(const Bounds& other) {
        *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
    }
    // The box around this one after a transform.
    Bounds Transformed(const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(center, 1.0f));
        const glm::mat3 a(m);
        Vector3 e(0.0f);
        for (int i = 0; i < 3; ++i) {
            // Absolute values give the farthest reach of the turned corners: extents (1, 1, 1)
            // turned 45 degrees about y reach 1.414 in x.
            e[i] = std::abs(a[0][i]) * extents.x + std::abs(a[1][i]) * extents.y +
                   std::abs(a[2][i]) * extents.z;
        }
        return Bounds{c, e};
    }
};

}  // namespace engine
