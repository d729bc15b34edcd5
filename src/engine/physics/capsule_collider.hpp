/*
 * Holds a capsule's measures and axis and hands them out as a ColliderShape. The setters store
 * what they are given, without checking the radius against the height or the direction against 0
 * to 2, and then report the change through ShapeChanged.
 */
#pragma once
// A capsule along one local axis; `height` runs from end to end, caps included.

#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) {
        center_ = center;
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        ShapeChanged();
    }
    float height() const { return height_; }
    void SetHeight(float height) {
        height_ = height;
        ShapeChanged();
    }
    // 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int direction) {
        direction_ = direction;
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.center = center_;
        s.radius = radius_;
        s.height = height_;
        s.direction = direction_;
        return s;
    }

    // The base class's fields are visited first, then the capsule's own, directly and not through
    // the setters.
    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v.Field("center", center_);
        v.Field("radius", radius_);
        v.Field("height", height_);
        v.Field("direction", direction_);
    }

private:
    Vector3 center_{0.0f};
    // With these defaults the capsule stands along y from -1 to 1: two caps of 0.5 and a straight
    // part of 2 - 2 * 0.5 = 1.
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
