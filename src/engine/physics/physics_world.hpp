#pragma once
// The physics of a world, on Bullet. Add one to a world before its scene loads:
//
//   world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
//
// Each fixed step (after FixedUpdate) it takes in what changed on the objects since the last step
// (new and removed bodies and colliders, teleports, re-parenting, layers, shapes), advances
// Bullet by exactly the step, writes the bodies' poses back to their transforms and then sends
// trigger and collision reports to the components of the objects involved:
//   - a collider's own object and, when its body sits on another object, that object too;
//   - Enter on the first step two colliders touch, Stay on each later one, Exit on the first step
//     they no longer do; pairs are handled in a stable order;
//   - a pair reports only when one side has a body, and two solid colliders only when one of them
//     is dynamic; the project's layer collision matrix applies to triggers too;
//   - a collider that leaves the world (disabled, deactivated, destroyed) ends its pairs without
//     an Exit, so that no report names a collider that is gone.
// A body's solid colliders collide under the layer of the body's object; ray casts and reports
// look at each collider's own layer.
//
// Queries see bodies as the last step left them and colliders added since; a transform moved
// since then counts from the next step on, unless autoSyncTransforms is set or SyncTransforms is
// called.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/collision_matrix.hpp"
#include "engine/core/system.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDbvtNode;

namespace engine {

namespace detail {
struct BodyState;
struct ColliderState;
struct CookedMesh;
struct ShapeBundle;
struct LayerFilter;
struct PairRecord;
struct Report;
struct ReportBuffers;
}  // namespace detail

class PhysicsWorld final : public System {
public:
    // Takes gravity and the layer collision matrix from the world's project, and every active
    // body and collider the world already holds.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics; null, with one error logged per world, when it has none.
    static PhysicsWorld* Of(World& world);

    void FixedStep(World& world, float dt) override;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);

    bool LayersCollide(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);

    // Whether queries see triggers when they leave it to this setting; true by default.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // Whether each query first takes in moved transforms; off by default.
    bool autoSyncTransforms() const { return autoSyncTransforms_; }
    void SetAutoSyncTransforms(bool sync) { autoSyncTransforms_ = sync; }
    void SyncTransforms() { Sync(true); }

    // The nearest collider on a layer of the mask that the ray meets within maxDistance. The
    // direction need not be unit length. Mesh faces are hit from their front only (the side
    // their normal cross(b - a, c - a) points to); a ray that starts inside a box, sphere or
    // capsule does not hit it.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                 LayerMask layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The nearest solid collider straight down from `from` within maxDistance on any layer the
    // default ray casts see but `ownLayer`: where the shadow of a body on that layer falls.
    bool GroundBelow(const Vector3& from, float maxDistance, int ownLayer, RaycastHit& hit);

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Rigidbody;
    friend class Collider;
    friend struct detail::LayerFilter;

    // Called by the components.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void BodySettingsChanged(detail::BodyState& body);
    void CenterOfMassChanged(detail::BodyState& body);
    void TeleportBody(detail::BodyState& body);

    // Takes in pending changes; with `transforms`, also transforms moved from outside.
    void Sync(bool transforms);
    void WatchTransforms();
    void RefreshCollider(detail::ColliderState& c);
    void Detach(detail::ColliderState& c);
    void Attach(detail::ColliderState& c);
    void ComputePose(detail::ColliderState& c);
    void BuildShape(detail::ColliderState& c);
    void PlaceLone(detail::ColliderState& c);
    void AddLone(detail::ColliderState& c);
    void RemoveLone(detail::ColliderState& c);
    void ApplyCompound(detail::BodyState& b, bool rebuild);
    void ApplySettings(detail::BodyState& b);
    void AddBodyToWorld(detail::BodyState& b);
    void RemoveBodyFromWorld(detail::BodyState& b);
    void MarkSubtreeColliders(const GameObject& root);
    std::shared_ptr<detail::CookedMesh> Cook(const std::shared_ptr<Mesh>& mesh,
                                             const Vector3& scale);

    void PrepareBodies(float dt);
    // Moves each body that this step would sink deep into something up to where it touches it.
    void SweepFastBodies(float dt);
    void FinishBodies();
    void CollectReports();
    void Deliver();
    void ForgetPairs(std::int64_t colliderId);

    World& world_;
    Vector3 gravity_;
    CollisionMatrix collisionMatrix_;
    bool queriesHitTriggers_ = true;
    bool autoSyncTransforms_ = false;
    bool structureDirty_ = false;

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<detail::LayerFilter> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<detail::BodyState>> bodies_;
    std::vector<std::unique_ptr<detail::ColliderState>> colliders_;
    std::unordered_map<const GameObject*, detail::BodyState*> bodyByObject_;
    std::vector<std::weak_ptr<detail::CookedMesh>> cooked_;
    // Shapes that a compound may still name until its body is rebuilt.
    std::vector<std::unique_ptr<detail::ShapeBundle>> graveyard_;
    // Touching pairs after the last step, by collider instance ids.
    std::vector<detail::PairRecord> pairs_;
    std::unique_ptr<detail::ReportBuffers> reports_;
    // The nodes a ray cast has still to visit, kept so that casting allocates nothing.
    std::vector<const btDbvtNode*> rayStack_;
};

}  // namespace engine
