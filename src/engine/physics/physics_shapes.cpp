/*
 * Turns collider descriptions into Bullet geometry and keeps it in place. ComputePose finds where
 * a collider sits and flags what has gone stale; BuildShape then makes a shape from the scale
 * stored there. Solids of a body become children of its compound in ApplyCompound, while triggers
 * and colliders without a body get an object of their own through AddLone, PlaceLone and
 * RemoveLone. The dirty flags carry work between these stages, so pose comes before shape and
 * shape before compound.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

// Colliders' poses and shapes: Bullet shapes built from the collider descriptions, meshes cooked
// into shared triangle arrays, a body's compound with its centre of mass, and the objects of
// colliders that are not part of a moving body.

namespace engine {

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::ToBt;

// ---------------------------------------------------------------- shapes

void PhysicsWorld::ComputePose(ColliderState& c) {
    const Transform& t = c.collider->transform();
    const ColliderShape desc = c.collider->shape();
    const Vector3 scale = t.lossyScale();
    const Quaternion rotation = t.rotation();
    // The centre is scaled, then turned, then moved: centre (1, 0, 0) at scale 2 on an unturned
    // object at (5, 0, 0) lands at (7, 0, 0).
    const Vector3 center = t.position() + rotation * (desc.center * scale);
    const btTransform world = ToBt(center, rotation);
    btTransform pose = world;
    if (c.body) {
        const Transform& bt = c.body->object().transform();
        // A body's collider is posed relative to the body, without the body's scale, which reaches
        // the shape through the lossy scale instead.
        pose = ToBt(bt.position(), bt.rotation()).inverse() * world;
        // The watch stops short of the body's own object, so a move of the body alone does not
        // count as a move of the collider within it.
        c.watch.Capture(c.collider->gameObject(), &c.body->object());
    } else {
        c.watch.Capture(c.collider->gameObject(), nullptr);
    }
    const bool moved = !(pose == c.pose);
    c.pose = pose;
    // The sign of a mirroring scale matters only to the centre above; shapes are built from its
    // size.
    c.scale = glm::abs(scale);
    if (c.scale != c.builtScale) c.shapeDirty = true;
    // Triggers are not in the compound, so their moves leave the body's centre of mass and
    // children as they are.
    if (c.body && !c.trigger && (moved || c.shapeDirty)) c.body->reshape = true;
    c.poseDirty = false;
}

// Returns the cooked form shared by every collider with the same mesh, version and exact scale, or
// null if no triangle is usable. The cache holds weak pointers, so an entry lasts only while some
// shape bundle holds it; a null result is not cached.
std::shared_ptr<detail::CookedMesh> PhysicsWorld::Cook(const std::shared_ptr<Mesh>& mesh,
                                                       const Vector3& scale) {
    std::erase_if(cooked_, [](const auto& w) { return w.expired(); });
    for (const auto& weak : cooked_) {
        auto cooked = weak.lock();
        if (cooked && cooked->source.lock() == mesh && cooked->version == mesh->version() &&
            cooked->scale == scale) {
            return cooked;
        }
    }
    auto cooked = std::make_shared<detail::CookedMesh>();
    cooked->source = mesh;
    cooked->version = mesh->version();
    cooked->scale = scale;
    const auto& vertices = mesh->vertices();
    const auto& triangles = mesh->triangles();
    if (triangles.size() % 3 != 0) {
        log::Error("Mesh '{}' has {} triangle indices, not a multiple of 3; the rest is ignored",
                   mesh->name(), triangles.size());
    }
    cooked->vertices.reserve(vertices.size() * 3);
    Vector3 lo{0.0f}, hi{0.0f};
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 v = vertices[i] * scale;
        cooked->vertices.insert(cooked->vertices.end(), {v.x, v.y, v.z});
        // The first vertex seeds the bounds, so that the origin is not drawn in: x values 5 and 7
        // give 5 to 7, not 0 to 7.
        lo = i == 0 ? v : glm::min(lo, v);
        hi = i == 0 ? v : glm::max(hi, v);
    }
    cooked->boundsMin = lo;
    cooked->boundsMax = hi;
    bool reported = false;
    const int n = static_cast<int>(vertices.size());
    // With 7 indices this visits t = 0 and t = 3, and the seventh index is left out.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            if (!reported) {
                log::Error("Mesh '{}': triangle {} uses a vertex it does not have ({} vertices)",
                           mesh->name(), t / 3, n);
                reported = true;
            }
            continue;
        }
        // Welded meshes keep triangles of no area; they touch nothing.
        const Vector3 area = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (area == Vector3{0.0f}) continue;
        cooked->indices.insert(cooked->indices.end(), {a, b, c});
        // Skipped triangles shift the numbering, so this maps back to the mesh: if triangle 1 of
        // three is dropped, the list is {0, 2}.
        cooked->sourceTriangle.push_back(static_cast<int>(t / 3));
        const Vector3 pa = vertices[a] * scale, pb = vertices[b] * scale, pc = vertices[c] * scale;
        const Vector3 tlo = glm::min(pa, glm::min(pb, pc)), thi = glm::max(pa, glm::max(pb, pc));
        cooked->triangleBounds.insert(cooked->triangleBounds.end(),
                                      {tlo.x, tlo.y, tlo.z, thi.x, thi.y, thi.z});
    }
    if (cooked->indices.empty()) return nullptr;
    // Bullet keeps pointers into these vectors and does not copy them: they must not grow or go
    // away while the array and the shape built on it are in use.
    cooked->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(cooked->indices.size() / 3), cooked->indices.data(),
        static_cast<int>(3 * sizeof(int)), n, cooked->vertices.data(),
        static_cast<int>(3 * sizeof(float)));
    cooked->shape = std::make_unique<btBvhTriangleMeshShape>(cooked->array.get(), true, true);
    cooked_.push_back(cooked);
    return cooked;
}

void PhysicsWorld::BuildShape(ColliderState& c) {
    // A compound or lone object may still point at the old shape, so it is kept in the graveyard
    // and not destroyed here.
    if (c.shape) graveyard_.push_back(std::move(c.shape));
    const ColliderShape d = c.collider->shape();
    const Vector3 s = c.scale;
    auto bundle = std::make_unique<detail::ShapeBundle>();
    bundle->kind = d.kind;
    constexpr float kPi = 3.14159265358979f;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vector3{1e-4f});
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet's default margin would eat thin boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            bundle->halfExtents = half;
            bundle->volume = 8.0f * half.x * half.y * half.z;
            bundle->shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3,
            // 2) gives 1.5.
            const float r = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), 1e-4f);
            bundle->shape = std::make_unique<btSphereShape>(r);
            bundle->radius = r;
            bundle->volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::fabs(d.radius) * across, 1e-4f);
            // The described height includes both caps, while Bullet takes the distance between
            // their centres: height 2 with radius 0.5 gives 1, and height 0.8 gives 0, which is a
            // plain sphere.
            const float length = std::max(0.0f, std::fabs(d.height) * s[axis] - 2.0f * r);
            if (axis == 0) {
                bundle->shape = std::make_unique<btCapsuleShapeX>(r, length);
            } else if (axis == 1) {
                bundle->shape = std::make_unique<btCapsuleShape>(r, length);
            } else {
                bundle->shape = std::make_unique<btCapsuleShapeZ>(r, length);
            }
            bundle->axis = axis;
            bundle->radius = r;
            bundle->halfLength = 0.5f * length;
            bundle->volume = kPi * r * r * length + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Mesh: {
            c.meshSeen = d.mesh;
            c.meshVersion = d.mesh ? d.mesh->version() : 0;
            if (!d.mesh) break;
            if (d.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                Vector3 lo{0.0f}, hi{0.0f};
                bool first = true;
                for (const Vector3& v : d.mesh->vertices()) {
                    const Vector3 p = v * s;
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
                    // Passing false puts off the bounds update, done once for all points by
                    // recalcLocalAabb below.
                    hull->addPoint(ToBt(p), false);
                    lo = first ? p : glm::min(lo, p);
                    hi = first ? p : glm::max(hi, p);
                    first = false;
                }
                // With no finite vertex the bundle keeps a null shape, which AddLone and
                // ApplyCompound skip.
                if (first) break;
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                bundle->hull = true;
                // The bounding box stands in for the hull's true volume and centroid;
                // ApplyCompound uses both to weigh the centre of mass.
                bundle->volume = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
                bundle->centroid = 0.5f * (lo + hi);
                bundle->shape = std::move(hull);
            } else {
                bundle->cooked = Cook(d.mesh, s);
                if (!bundle->cooked) break;
                bundle->concave = true;
                const Vector3 lo = bundle->cooked->boundsMin, hi = bundle->cooked->boundsMax;
                bundle->volume = (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
                bundle->centroid = 0.5f * (lo + hi);
            }
            break;
        }
    }
    const bool hadObject = c.object != nullptr;
    c.shape = std::move(bundle);
    c.builtScale = c.scale;
    c.shapeDirty = false;
    if (c.body && !c.trigger) {
        // A reshape would only move the children, and the compound still names the old shape, so
        // it has to be made anew.
        c.body->rebuild = true;
    } else if (hadObject) {
        RemoveLone(c);
        c.object.reset();
    }
}

void PhysicsWorld::PlaceLone(ColliderState& c) {
    if (!c.object) return;
    btTransform pose = c.pose;
    if (c.body) {
        const Transform& t = c.body->object().transform();
        pose = ToBt(t.position(), t.rotation()) * c.pose;
    }
    detail::SetPose(*c.object, pose);
    // The world is set not to refresh the bounds of resting objects each step, so a moved one
    // needs this. Before it is added there is nothing to update.
    if (c.inWorld) dynamics_->updateSingleAabb(c.object.get());
}

void PhysicsWorld::AddLone(ColliderState& c) {
    if (c.inWorld || !c.shape || !c.shape->get()) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape->get());
    // The pointer is stored as the base type that bodies share, because a void pointer must be
    // read back as the type it was stored from.
    o.setUserPointer(static_cast<detail::PhysicsObject*>(&c));
    // The material flag is what makes Bullet call OnContactAdded for this object's contacts.
    int flags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Triggers are tested every step; static solids only wake for the bodies that reach them.
    o.forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // The pose must be set before adding, since Bullet takes the first bounds from it.
    PlaceLone(c);
    dynamics_->addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter);
    c.inWorld = true;
}

void PhysicsWorld::RemoveLone(ColliderState& c) {
    if (!c.inWorld) return;
    // What rests on it falls now: Bullet would leave a sleeping body standing on nothing.
    const btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    // Removal drops the object's pairs, so its neighbours have to be found and woken first. Static
    // neighbours ignore the call.
    btBroadphasePairArray& pairs = dynamics_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                         : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                                   : nullptr;
        if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
    }
    dynamics_->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Sets the centre of mass, then either builds a new compound or, without rebuild, only moves the
// existing children.
void PhysicsWorld::ApplyCompound(BodyState& b, bool rebuild) {
    Rigidbody& rb = *b.rb;
    Vector3 com{0.0f};
    if (rb.customCenterOfMass_) {
        com = rb.centerOfMass_;
    } else {
        float volume = 0.0f;
        Vector3 sum{0.0f}, plain{0.0f};
        int count = 0;
        for (ColliderState* c : b.solids) {
            if (!c->shape || !c->shape->get()) continue;
            const Vector3 at = FromBt(c->pose * ToBt(c->shape->centroid));
            // Larger colliders pull harder: volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 =
            // 3.
            sum += at * c->shape->volume;
            volume += c->shape->volume;
            plain += at;
            ++count;
        }
        // Flat meshes can have no volume at all; their centroids are then averaged evenly. With no
        // shapes the centre stays at the object's origin.
        if (volume > 0.0f) {
            com = sum / volume;
        } else if (count > 0) {
            com = plain / static_cast<float>(count);
        }
    }
    b.com = com;
    // Bullet puts a body's origin at its centre of mass, so each child is shifted back by it.
    const btTransform toCom(btQuaternion::getIdentity(), -ToBt(com));
    if (rebuild) {
        RemoveBodyFromWorld(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        b.children.clear();
        for (ColliderState* c : b.solids) {
            if (!c->shape || !c->shape->get()) {
                c->child = -1;
                continue;
            }
            if (c->shape->concave && !b.kinematic) {
                log::Warning(
                    "Mesh collider on '{}' is part of a moving body: it collides only "
                    "with boxes, spheres and capsules; make it convex",
                    c->collider->gameObject().name());
            }
            // This index must match Bullet's child index, because ColliderOf uses it to find the
            // collider that a contact touched.
            c->child = static_cast<int>(b.children.size());
            compound->addChildShape(toCom * c->pose, c->shape->get());
            b.children.push_back(c);
        }
        // The body takes the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    } else {
        for (ColliderState* c : b.children) {
            b.compound->updateChildTransform(c->child, toCom * c->pose, false);
        }
        b.compound->recalculateLocalAabb();
    }
    // The centre of mass may have shifted though the object stood still, so the body's pose is set
    // again.
    detail::SetPose(*b.body, b.BodyPoseOfObject());
    b.watch.Capture(b.object(), nullptr);
    b.poseDirty = false;
    ApplySettings(b);
    if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
    b.rebuild = false;
    b.reshape = false;
}

}  // namespace engine
