#pragma once
// Replaces the mesh colliders of a track's pieces with one: merges the collision meshes of its
// object and its active descendants into one mesh in world space, welds vertices that lie within
// `distanceToleration` of each other so that the seams between pieces close, gives the result to
// its own mesh collider with the ground material, and switches the pieces' colliders off. An
// editing step run on demand; the generator's object is expected at the world origin, unturned
// and unscaled, since the merged vertices are given to its collider as they are.

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/mesh.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physic_material.hpp"

class GroundColliderGenerator : public engine::Behaviour {
public:
    float distanceToleration = 0.1f;
    std::shared_ptr<engine::PhysicMaterial> groundMaterial;

    // Builds and installs the merged collider. Disabled pieces are collected too, so running it
    // again rebuilds the same collider from the pieces' current placement.
    void Generate();

    template <class V>
    void Reflect(V& v) {
        v.Field("distanceToleration", distanceToleration);
        v.Field("groundMaterial", groundMaterial);
        v.Operation("Generate", &GroundColliderGenerator::Generate);
    }

private:
    // One mesh of one sub-mesh from the colliders' meshes placed in the world; each collider
    // taken is switched off.
    std::shared_ptr<engine::Mesh> CombineMeshes(
        const std::vector<engine::MeshCollider*>& colliders);
    // A new mesh of the welded vertices and triangles, normals recalculated.
    std::shared_ptr<engine::Mesh> RemoveDoubles(const engine::Mesh& mesh, float tolerance);

    engine::Ref<engine::MeshCollider> meshCollider;
};
