#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Ray casts: boxes, spheres and capsules are met exactly, meshes through Bullet's triangle test.

namespace engine {
namespace detail {
namespace {

// Rays stop this far beyond the farthest corner of the world's bounds.
constexpr float kRaySlack = 1.0f;

// ---------------------------------------------------------------- exact rays on primitives

// Distance along a unit ray (local frame) to where it enters the shape; negative: no hit.
// A ray that starts inside misses.
float RayBox(const btVector3& o, const btVector3& d, const Vector3& h, btVector3& normal) {
    // Each axis gives an interval of t between two parallel faces. The ray is in the box where all
    // three overlap: tNear is the latest entry, tFar the earliest exit.
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to these faces cannot be divided by d[k]. It misses if it runs outside
        // them; otherwise this axis sets no limit.
        if (std::fabs(d[k]) < 1e-12f) {
            if (std::fabs(o[k]) > h[k]) return -1.0f;
            continue;
        }
        float t1 = (-h[k] - o[k]) / d[k];
        float t2 = (h[k] - o[k]) / d[k];
        // The face entered looks against the ray. With h = 1, o = -3 and d = 1, t1 is 2 and t2 is
        // 4, so the ray enters at -h and the normal is -1; travelling the other way the swap makes
        // it +1.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The strict test lets the lower axis keep the normal when a ray enters exactly on an
        // edge.
        if (t1 > tNear) {
            tNear = t1;
            axis = k;
            sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return -1.0f;
    }
    // tNear is negative both for a start inside and for a box behind the ray. A start right on the
    // entered face gives 0, which is a hit.
    if (axis < 0 || tNear < 0.0f) return -1.0f;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return tNear;
}

// Solves t*t + 2*b*t + c = 0 for the nearer root, which needs d to be of unit length. From (0, 0,
// -5) along +z with r = 1, b is -5, c is 24 and disc is 1, so t is 4 and the normal is (0, 0, -1).
// A start on the surface counts as inside.
float RaySphere(const btVector3& o, const btVector3& d, float r, btVector3& normal) {
    const float b = o.dot(d);
    const float c = o.dot(o) - r * r;
    if (c <= 0.0f) return -1.0f;  // starts inside
    // The start is outside here, so a ray heading away from the centre can't reach the sphere.
    if (b > 0.0f) return -1.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return -1.0f;
    normal = (o + d * t) / r;
    return t;
}

float RayCapsule(const btVector3& o, const btVector3& d, int axis, float halfLength, float r,
                 btVector3& normal) {
    btVector3 u(0, 0, 0);
    u[axis] = 1.0f;
    // Starting inside: within r of the core segment.
    const float along = std::clamp(o.dot(u), -halfLength, halfLength);
    if ((o - u * along).length2() <= r * r) return -1.0f;
    float best = -1.0f;
    // Dropping the part along the axis leaves a ray against a circle in the plane across it.
    const btVector3 oP = o - u * o.dot(u);
    const btVector3 dP = d - u * d.dot(u);
    const float a = dP.dot(dP);
    // A ray along the axis never crosses the side, and a would be a near-zero divisor; only the
    // end spheres can be hit.
    if (a > 1e-12f) {
        const float b = oP.dot(dP);
        const float c = oP.dot(oP) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            // The cylinder solved above is endless, so its hit counts only along the straight
            // part.
            if (t >= 0.0f && std::fabs((o + d * t).dot(u)) <= halfLength) {
                best = t;
                normal = (oP + dP * t) / r;
            }
        }
    }
    // Shifting the origin puts each end's centre at zero for RaySphere. The half of a sphere that
    // lies within the cylinder needs no test: a ray reaching it has entered the capsule earlier,
    // and the smaller t wins.
    for (float s : {1.0f, -1.0f}) {
        btVector3 n;
        const float t = RaySphere(o - u * (s * halfLength), d, r, n);
        if (t >= 0.0f && (best < 0.0f || t < best)) {
            best = t;
            normal = n;
        }
    }
    return best;
}

// Meshes up to this many triangles are met triangle by triangle; larger ones through Bullet's
// tree.
constexpr size_t kPlainMeshTriangles = 512;

// Where a ray from `o` to `e` (local frame) crosses the front of triangle `a b c`, as a fraction
// of the way; negative: it misses, or meets the back. The triangle's unit normal in `normal`.
float RayTriangle(const btVector3& o, const btVector3& e, const btVector3& a, const btVector3& b,
                  const btVector3& c, float closest, btVector3& normal) {
    const btVector3 n = (b - a).cross(c - a);
    const float plane = a.dot(n);
    const float from = n.dot(o) - plane;
    const float to = n.dot(e) - plane;
    if (from * to >= 0.0f || from <= 0.0f) return -1.0f;
    const float t = from / (from - to);
    if (!(t < closest)) return -1.0f;
    // A hair outside an edge still counts, so that a ray down a seam finds one of its sides.
    const float tolerance = -0.0001f * n.length2();
    btVector3 p;
    p.setInterpolate3(o, e, t);
    const btVector3 ap = a - p, bp = b - p, cp = c - p;
    if (ap.cross(bp).dot(n) < tolerance || bp.cross(cp).dot(n) < tolerance ||
        cp.cross(ap).dot(n) < tolerance)
        return -1.0f;
    normal = n.normalized();
    return t;
}

// Nearest accepted hit of one ray. Boxes, spheres and capsules are solved here while Bullet's
// broadphase walks the candidates; meshes go through Bullet's exact triangle test.
struct RayCallback : btCollisionWorld::RayResultCallback {
    // The direction must be of unit length and length positive, as hits are stored as the fraction
    // t / length.
    RayCallback(std::uint32_t layerMask, bool triggers, const btVector3& origin,
                const btVector3& direction, float length)
        : mask(layerMask), hitTriggers(triggers), from(origin), dir(direction), length(length) {
        // Triangles facing away from the ray are skipped by Bullet. The flag has no effect on the
        // primitives solved here.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // The layer must be below 32 for the shift to be defined.
    bool Accepts(const ColliderState& c) const {
        return ((mask >> c.layer) & 1u) && (!c.trigger || hitTriggers);
    }

    // Takes only strictly nearer hits, so the first of two equal ones stays. The fraction starts
    // at 1 in Bullet, hence a hit at exactly the full length is not recorded.
    void Record(const btCollisionObject* object, ColliderState* c, float fraction,
                const btVector3& normal, int triangle) {
        if (fraction >= m_closestHitFraction) return;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        best = c;
        bestNormal = normal;
        bestTriangle = triangle;
    }

    // Tests a box, sphere or capsule exactly; false for shapes left to Bullet.
    bool TestPrimitive(const btCollisionObject* object, ColliderState& c,
                       const btTransform& shapePose) const {
        const ShapeBundle& s = *c.shape;
        if (s.concave || s.hull) return false;
        // A pose without scale keeps lengths, so the t found in the local frame is also the
        // distance in the world.
        const btVector3 o = shapePose.invXform(from);
        const btVector3 d = shapePose.getBasis().transpose() * dir;
        btVector3 n(0, 0, 0);
        float t = -1.0f;
        switch (s.kind) {
            case ColliderShape::Kind::Box:
                t = RayBox(o, d, s.halfExtents, n);
                break;
            case ColliderShape::Kind::Sphere:
                t = RaySphere(o, d, s.radius, n);
                break;
            case ColliderShape::Kind::Capsule:
                t = RayCapsule(o, d, s.axis, s.halfLength, s.radius, n);
                break;
            case ColliderShape::Kind::Mesh:
                return false;
        }
        if (t >= 0.0f && t <= length) {
            // Bullet declares needsCollision const; the hit is this callback's own result.
            const_cast<RayCallback*>(this)->Record(object, &c, t / length, shapePose.getBasis() * n,
                                                   -1);
        }
        // True on a miss as well: the shape has been dealt with and Bullet must not test it again.
        return true;
    }

    // Tests a small mesh triangle by triangle; false when it is left to Bullet.
    bool TestMesh(const btCollisionObject* object, ColliderState& c,
                  const btTransform& shapePose) const {
        const CookedMesh* mesh = c.shape->cooked.get();
        if (!mesh || mesh->sourceTriangle.size() > kPlainMeshTriangles) return false;
        const btVector3 o = shapePose.invXform(from);
        const btVector3 e = shapePose.invXform(from + dir * length);
        btVector3 lo = o, hi = o;
        lo.setMin(e);
        hi.setMax(e);
        const float* v = mesh->vertices.data();
        auto at = [v](int i) { return btVector3(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
        float closest = m_closestHitFraction;
        int picked = -1;
        btVector3 normal(0, 0, 0);
        for (size_t t = 0; t < mesh->sourceTriangle.size(); ++t) {
            const float* box = &mesh->triangleBounds[6 * t];
            if (box[0] > hi.x() || box[1] > hi.y() || box[2] > hi.z() || box[3] < lo.x() ||
                box[4] < lo.y() || box[5] < lo.z())
                continue;
            const int* tri = &mesh->indices[3 * t];
            btVector3 n;
            const float f = RayTriangle(o, e, at(tri[0]), at(tri[1]), at(tri[2]), closest, n);
            if (f < 0.0f) continue;
            closest = f;
            picked = static_cast<int>(t);
            normal = n;
        }
        if (picked >= 0) {
            // Bullet declares needsCollision const; the hit is this callback's own result.
            const_cast<RayCallback*>(this)->Record(
                object, &c, closest, shapePose.getBasis() * normal,
                mesh->sourceTriangle[static_cast<size_t>(picked)]);
        }
        return true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsObject* info = Info(object);
        if (!info) return false;
        if (info->kind == PhysicsObject::Kind::Lone) {
            auto* c = const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
            if (!c->shape || !Accepts(*c)) return false;
            const btTransform& pose = object->getWorldTransform();
            return !TestPrimitive(object, *c, pose) && !TestMesh(object, *c, pose);
        }
        const auto* b = static_cast<const BodyState*>(info);
        bool rest = false;
        for (size_t i = 0; i < b->children.size(); ++i) {
            ColliderState& c = *b->children[i];
            if (!Accepts(c)) continue;
            const btTransform pose =
                object->getWorldTransform() * b->compound->getChildTransform(static_cast<int>(i));
            if (!TestPrimitive(object, c, pose)) rest = true;
        }
        return rest;
    }

    // The returned fraction is Bullet's new cutoff, so a refused hit returns the old one
    // unchanged.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject* object = r.m_collisionObject;
        const PhysicsObject* info = Info(object);
        if (!info) return m_closestHitFraction;
        const btCollisionWorld::LocalShapeInfo* shape = r.m_localShapeInfo;
        ColliderState* c = nullptr;
        int triangle = -1;
        if (info->kind == PhysicsObject::Kind::Lone) {
            c = const_cast<ColliderState*>(static_cast<const ColliderState*>(info));
            if (c->shape->concave && shape) triangle = shape->m_triangleIndex;
        } else {
            const auto* b = static_cast<const BodyState*>(info);
            if (shape && shape->m_shapePart < 0) {
                // A convex child, numbered by the compound.
                c = ColliderOf(object, shape->m_triangleIndex);
                if (c && !c->shape->hull) return m_closestHitFraction;  // solved exactly above
            } else {
                c = PickConcaveChild(object, *b, r.m_hitFraction);
                if (shape) triangle = shape->m_triangleIndex;
            }
        }
        // The filter is needed again, since a compound passed on for one child is tested with all
        // its children, including those the mask refuses.
        if (!c || !Accepts(*c)) return m_closestHitFraction;
        // Cooking drops some triangles, so Bullet's number is mapped back to the mesh's own. If
        // source triangle 1 was dropped, cooked triangle 1 is source triangle 2.
        if (triangle >= 0 && c->shape->cooked &&
            static_cast<size_t>(triangle) < c->shape->cooked->sourceTriangle.size()) {
            triangle = c->shape->cooked->sourceTriangle[static_cast<size_t>(triangle)];
        } else {
            triangle = -1;
        }
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Record(object, c, r.m_hitFraction, n, triangle);
        return m_closestHitFraction;
    }

    // Which mesh child of a compound a triangle hit came from: Bullet reports the triangle, not
    // the child. With several, the one whose own hit lies at that distance.
    ColliderState* PickConcaveChild(const btCollisionObject* object, const BodyState& b,
                                    float fraction) const {
        ColliderState* only = nullptr;
        int count = 0;
        for (ColliderState* c : b.children) {
            if (c->shape->concave && Accepts(*c)) {
                only = c;
                ++count;
            }
        }
        // A single candidate needs no second cast; with none the result is null and the hit is
        // dropped.
        if (count <= 1) return only;
        ColliderState* picked = nullptr;
        float bestGap = 1e30f;
        // The same end points make the fractions of these casts comparable with the reported one.
        // For a hit at 0.4, a child hit at 0.4 beats one hit at 0.6.
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + dir * length);
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderState* c = b.children[i];
            if (!c->shape->concave || !Accepts(*c)) continue;
            btCollisionWorld::ClosestRayResultCallback one(start.getOrigin(), end.getOrigin());
            one.m_flags = m_flags;
            btCollisionWorld::rayTestSingle(
                start, end, const_cast<btCollisionObject*>(object), c->shape->get(),
                object->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)),
                one);
            if (one.hasHit() && std::fabs(one.m_closestHitFraction - fraction) < bestGap) {
                bestGap = std::fabs(one.m_closestHitFraction - fraction);
                picked = c;
            }
        }
        return picked;
    }

    std::uint32_t mask;
    bool hitTriggers;
    btVector3 from, dir;
    float length;
    // Null until a hit is recorded, which is how Raycast tells a miss.
    ColliderState* best = nullptr;
    btVector3 bestNormal{0, 0, 0};
    int bestTriangle = -1;
};

// Bullet's world ray test, with a cheap box test before its slab test at each node of the
// broadphase trees: a short ray down to the road skips most of the level at a few compares a
// node. The nodes it keeps and the order it visits the colliders in are Bullet's, so ties between
// equally near hits go the same way.
void CastThroughBroadphase(btDbvtBroadphase& broadphase, std::vector<const btDbvtNode*>& stack,
                           const btVector3& from, const btVector3& to, RayCallback& cb) {
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = dir[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[k];
        signs[k] = inverse[k] < 0.0f;
    }
    const float reach = dir.dot(to - from);
    // Padded, so that rounding in the slab test never meets a node the box test passed over.
    constexpr float kPad = 1e-3f;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= btVector3(kPad, kPad, kPad);
    hi += btVector3(kPad, kPad, kPad);
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3& mins = node->volume.Mins();
            const btVector3& maxs = node->volume.Maxs();
            if (mins.x() > hi.x() || mins.y() > hi.y() || mins.z() > hi.z() || maxs.x() < lo.x() ||
                maxs.y() < lo.y() || maxs.z() < lo.z())
                continue;
            const btVector3 bounds[2] = {mins, maxs};
            btScalar tmin = 1.0f;
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, reach)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
                continue;
            }
            if (cb.m_closestHitFraction == 0.0f) continue;
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (cb.needsCollision(object->getBroadphaseHandle())) {
                btCollisionWorld::rayTestSingle(fromPose, toPose, object,
                                                object->getCollisionShape(),
                                                object->getWorldTransform(), cb);
            }
        }
    }
}

}  // namespace
}  // namespace detail

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask layerMask,
                           QueryTriggerInteraction triggers) {
    Sync(autoSyncTransforms_);
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    const Vector3 dir = direction / len;
    // Nothing lies beyond the world's bounds: a longer ray would only lose precision.
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    float far = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                          (corner & 4) ? hi.z() : lo.z());
        far = std::max(far, (p - ToBt(origin)).length());
    }
    const float length = std::min(maxDistance, far + detail::kRaySlack);
    const bool hitTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    detail::RayCallback cb(layerMask.value, hitTriggers, ToBt(origin), ToBt(dir), length);
    // The broadphase is the tree kind the constructor made.
    detail::CastThroughBroadphase(static_cast<btDbvtBroadphase&>(*broadphase_), rayStack_,
                                  ToBt(origin), ToBt(origin + dir * length), cb);
    if (!cb.best) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    const btVector3 n = cb.bestNormal.length2() > 0 ? cb.bestNormal.normalized() : cb.bestNormal;
    hit.normal = FromBt(n);
    hit.collider = cb.best->collider;
    hit.triangleIndex = cb.bestTriangle;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::GroundBelow(const Vector3& from, float maxDistance, int ownLayer,
                               RaycastHit& hit) {
    const LayerMask others = kDefaultRaycastLayers.Without(ownLayer);
    return Raycast(from, Vector3(0.0f, -1.0f, 0.0f), hit, maxDistance, others,
                   QueryTriggerInteraction::Ignore);
}

}  // namespace engine
