#pragma once
// A collider of a mesh's triangles (or of their convex hull when `convex`). A non-convex mesh
// belongs on static or kinematic objects: a moving body cannot rest on concave shapes in Bullet.
// Changes to the mesh after it was given are picked up before the next step.

#include "engine/physics/collider.hpp"

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ShapeChanged();
    }
    bool convex() const { return convex_; }
    void SetConvex(bool convex) {
        convex_ = convex;
        ShapeChanged();
    }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Mesh;
        s.mesh = mesh_;
        s.convex = convex_;
        return s;
    }

    template <class V>
    void Reflect(V& v) {
        Collider::Reflect(v);
        v.Field("sharedMesh", mesh_);
        v.Field("convex", convex_);
    }

private:
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
