/*
 * Describes a sphere to the physics: the two setters change the stored values, and shape() packs
 * them, unscaled, into a ColliderShape.
 */
#pragma once
// A sphere; under a non-uniform scale its radius follows the largest axis.

#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) {
        center_ = center;
        // Called after the new value is stored, so a shape() read from here on already has it;
        // SetRadius keeps the same order.
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.center = center_;
        s.radius = radius_;
        return s;
    }

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v.Field("center", center_);
        v.Field("radius", radius_);
    }

private:
    Vector3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
