#pragma once
// What the physics world keeps for each body and collider, next to Bullet's objects. Private to
// src/engine/physics: nothing outside includes Bullet.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Local values of an object and its ancestors as last seen, to notice moves and re-parenting
// without recomputing world poses every step.
class PoseWatch {
public:
    enum class Change { None, Moved, Reparented };
    // Walks from `from` up to `stop` (excluded; null: to the root).
    Change Check(const GameObject& from, const GameObject* stop) const;
    void Capture(const GameObject& from, const GameObject* stop);

private:
    struct Link {
        const GameObject* object;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Link> links_;
    bool captured_ = false;
};

// Tells the states apart behind Bullet's user pointers.
struct PhysicsObject {
    enum class Kind { Body, Lone };
    explicit PhysicsObject(Kind k) : kind(k) {}
    Kind kind;
};

// A mesh's triangles in the form Bullet reads, scaled, shared by every collider of that mesh and
// scale. Bullet's scaled-mesh wrapper turns ray normals wrongly under non-uniform scales, so the
// scale is baked into the vertices instead.
struct CookedMesh {
    std::weak_ptr<Mesh> source;
    std::uint64_t version = 0;
    Vector3 scale{1.0f};
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<int> sourceTriangle;  // cooked triangle -> triangle of the mesh
    Vector3 boundsMin{0.0f}, boundsMax{0.0f};
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ShapeBundle {
    std::unique_ptr<btCollisionShape> shape;  // null when it is the cooked mesh itself
    std::shared_ptr<CookedMesh> cooked;
    btCollisionShape* get() const {
        return shape ? shape.get() : (cooked ? cooked->shape.get() : nullptr);
    }
    // Ray casts against boxes, spheres and capsules are solved exactly from these; Bullet's
    // convex casts stop a centimetre short.
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    bool concave = false;  // a triangle mesh
    bool hull = false;     // a convex mesh
    Vector3 halfExtents{0.0f};
    float radius = 0.0f;
    float halfLength = 0.0f;  // capsule: half the distance between the cap centres
    int axis = 1;
    float volume = 0.0f;
    Vector3 centroid{0.0f};  // in the collider's pose frame
};

struct BodyState;

struct ColliderState : PhysicsObject {
    ColliderState() : PhysicsObject(Kind::Lone) {}
    Collider* collider = nullptr;
    BodyState* body = nullptr;  // the body it belongs to, if any
    std::unique_ptr<ShapeBundle> shape;
    // Its own Bullet object: a static solid collider, or any trigger.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool attached = false;  // Attach ran since the last Detach
    bool trigger = false;
    int layer = 0;
    int child = -1;  // index in the body's compound
    Vector3 builtScale{1.0f};
    Vector3 scale{1.0f};
    // Pose of the shape: in the body's object frame for body parts, in the world otherwise.
    btTransform pose = btTransform::getIdentity();
    PoseWatch watch;
    std::weak_ptr<Mesh> meshSeen;
    std::uint64_t meshVersion = 0;
    bool attachDirty = true;
    bool poseDirty = true;
    bool shapeDirty = true;
    size_t index = 0;
};

struct BodyState : PhysicsObject {
    BodyState() : PhysicsObject(Kind::Body) {}
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;    // in the order they joined
    std::vector<ColliderState*> children;  // compound child index -> collider
    std::vector<ColliderState*> triggers;
    bool inWorld = false;
    bool rebuild = true;   // members or shapes changed
    bool reshape = false;  // only member poses or the centre of mass changed
    bool poseDirty = false;
    bool readd = false;
    bool kinematic = false;
    int layer = 0;
    Vector3 com{0.0f};
    PoseWatch watch;
    float dampingStep = -1.0f;

    // Gathered until the next step.
    Vector3 force{0.0f}, acceleration{0.0f}, impulse{0.0f}, velocityChange{0.0f};
    Vector3 torque{0.0f}, angularAcceleration{0.0f}, angularImpulse{0.0f}, angularChange{0.0f};
    bool movePosition = false, moveRotation = false;
    Vector3 targetPosition{0.0f};
    Quaternion targetRotation{kQuaternionIdentity};

    Vector3 stepVelocity{0.0f};  // linear velocity before the step, for reports
    btVector3 stepOrigin;
    btQuaternion stepRotation;
    bool kinematicMoved = false;
    size_t index = 0;

    GameObject& object() const { return rb->gameObject(); }
    // Where the object is, given the body's transform: the body sits at the centre of mass.
    btTransform ObjectPose() const {
        const btTransform& t = body->getWorldTransform();
        return btTransform(t.getRotation(), t.getOrigin() - t.getBasis() * ToBt(com));
    }
    btTransform BodyPose(const Vector3& position, const Quaternion& rotation) const {
        const btQuaternion q = ToBt(rotation);
        return btTransform(q, ToBt(position) + btMatrix3x3(q) * ToBt(com));
    }
};

}  // namespace engine::detail
