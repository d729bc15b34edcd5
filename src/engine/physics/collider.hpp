#pragma once
// Base of the colliders. A collider on an object with a rigid body, or below one, is part of that
// body's one compound shape; a collider with no body above it is static. Triggers take no part in
// contacts and report overlaps instead. Subclasses that override OnEnable or OnDisable must call
// these first: they put the collider into the physics world and take it out again.

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/mesh.hpp"
#include "engine/physics/physic_material.hpp"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderState;
}

// A collider's geometry in its object's space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center{0.0f};
    Vector3 size{1.0f};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<Mesh> mesh;
    bool convex = false;
};

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
        material_ = std::move(material);
    }

    // The body this collider is part of, or null for a static collider or one outside a physics
    // world.
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("isTrigger", isTrigger_);
        v.Field("sharedMaterial", material_);
    }

protected:
    Collider() = default;
    // The geometry changed: the physics world rebuilds the shape before its next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
    detail::ColliderState* state_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
