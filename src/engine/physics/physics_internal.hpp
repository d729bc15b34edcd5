#pragma once
// What the physics world keeps for each body and collider, next to Bullet's objects, and the
// pieces its files share. Private to src/engine/physics: nothing outside includes Bullet.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_types.hpp"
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

// Puts a Bullet object at `pose` with nothing to interpolate from: a teleport, not a sweep.
inline void SetPose(btCollisionObject& object, const btTransform& pose) {
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
}

// Stops the held axes of a body's linear and angular velocity.
inline void StopFrozenAxes(RigidbodyConstraints held, btVector3& velocity,
                           btVector3& angularVelocity) {
    for (int k = 0; k < 3; ++k) {
        if (FreezesPosition(held, k)) velocity[k] = 0;
        if (FreezesRotation(held, k)) angularVelocity[k] = 0;
    }
}

// Removes element `i` by moving the last one into its place, and keeps each state's own index
// right. The removed state is handed back so that it lives until the caller is done with it.
template <class State>
std::unique_ptr<State> SwapRemove(std::vector<std::unique_ptr<State>>& states, size_t i) {
    std::unique_ptr<State> gone = std::move(states[i]);
    if (i + 1 != states.size()) {
        states[i] = std::move(states.back());
        states[i]->index = i;
    }
    states.pop_back();
    return gone;
}

// Contact points further apart than this do not count as touching.
constexpr float kContactOffset = 0.01f;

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

inline const PhysicsObject* Info(const btCollisionObject* o) {
    return static_cast<const PhysicsObject*>(o->getUserPointer());
}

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
    // Each cooked triangle's bounds (min x, y, z, max x, y, z): rays meet small meshes (the
    // welded ground of a level) through these, without Bullet's tree walk.
    std::vector<float> triangleBounds;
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
    // The body's transform for where its object's transform now is.
    btTransform BodyPoseOfObject() const {
        const Transform& t = object().transform();
        return BodyPose(t.position(), t.rotation());
    }
    // Where MovePosition and MoveRotation ask the body to be after this step; an axis not asked
    // for keeps the object's current value.
    btTransform MoveTarget() const {
        const btTransform now = ObjectPose();
        return BodyPose(movePosition ? targetPosition : FromBt(now.getOrigin()),
                        moveRotation ? targetRotation : FromBt(now.getRotation()));
    }
};

// The collider of a contact or hit on `o`; for a body, `child` picks the compound child.
ColliderState* ColliderOf(const btCollisionObject* o, int child);

// Two colliders touching after a step, by instance ids.
struct PairRecord {
    std::int64_t a = 0, b = 0;  // instance ids, a < b
    bool trigger = false;
    Ref<Collider> first, second;
};

struct Report {
    enum class Phase { Enter, Stay, Exit };
    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> first, second;
    // Seen from `first`: a run of the step's contact list.
    std::uint32_t contactsBegin = 0, contactCount = 0;
    Vector3 relativeVelocity{0.0f};  // first minus second
    Vector3 impulse{0.0f};           // on first
};

// A touching point of a step, before it is told: its pair by collider instance ids (a < b) and
// the order it was found in, which keeps the contacts of a pair in Bullet's order.
struct Touch {
    std::int64_t a, b;
    std::uint32_t order;
    bool flipped;  // manifold body 0 is `second`
    ColliderState* first;
    ColliderState* second;
    const btManifoldPoint* point;
};

// What a step tells, kept between steps so that telling it allocates nothing once warm.
struct ReportBuffers {
    std::vector<Touch> touches;
    std::vector<Report> reports;
    std::vector<ContactPoint> contacts;
    std::vector<ContactPoint> flipped;  // the second side's view of one report's contacts
    std::vector<PairRecord> pairs;      // this step's pairs, swapped with the last step's
};

}  // namespace engine::detail
