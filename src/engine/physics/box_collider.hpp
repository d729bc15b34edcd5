/*
 * Holds a box's center and size and hands them out as a ColliderShape. Each setter stores its
 * value unchecked and then calls ShapeChanged, which passes the change on to the physics world.
 */
#pragma once
// An axis-aligned box in its object's space.

#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) {
        center_ = center;
        ShapeChanged();
    }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size) {
        size_ = size;
        ShapeChanged();
    }

    // Built afresh from the current fields on each call, so a copy taken earlier does not follow
    // later changes.
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.center = center_;
        s.size = size_;
        return s;
    }

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v.Field("center", center_);
        v.Field("size", size_);
    }

private:
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace engine
