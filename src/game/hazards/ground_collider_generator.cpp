/*
 * Generate collects the mesh colliders under the object, bakes their meshes into one world-space
 * mesh, welds it and installs the result on the object's own collider. CombineMeshes also switches
 * each source collider off, so it changes the scene as well as building geometry. Welding comes
 * after merging because the seams it closes lie between vertices of different pieces.
 */
#include "game/hazards/ground_collider_generator.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "game/foundation/engine_extensions.hpp"
#include "game/hazards/vertex_weld.hpp"

void GroundColliderGenerator::Generate() {
    meshCollider = EngineExtensions::GetOrAddComponent<engine::MeshCollider>(gameObject());
    std::vector<engine::MeshCollider*> pieces =
        gameObject().GetComponentsInChildren<engine::MeshCollider>();
    // The object's own collider leaves the list, or an earlier result would be merged in again
    // with the pieces it was built from.
    std::erase(pieces, meshCollider.get());
    const std::shared_ptr<engine::Mesh> merged = CombineMeshes(pieces);
    std::shared_ptr<engine::Mesh> welded = RemoveDoubles(*merged, distanceToleration);
    welded->SetName(gameObject().name() + " ground");
    meshCollider->SetEnabled(true);
    meshCollider->SetSharedMesh(std::move(welded));
    meshCollider->SetSharedMaterial(groundMaterial);
}

std::shared_ptr<engine::Mesh> GroundColliderGenerator::CombineMeshes(
    const std::vector<engine::MeshCollider*>& colliders) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::CombineInstance> parts;
    parts.reserve(colliders.size());
    for (engine::MeshCollider* collider : colliders) {
        if (!collider) continue;
        parts.push_back({collider->sharedMesh(), 0, collider->transform().localToWorldMatrix()});
        collider->SetEnabled(false);
    }
    mesh->CombineMeshes(parts, true, true);
    return mesh;
}

std::shared_ptr<engine::Mesh> GroundColliderGenerator::RemoveDoubles(const engine::Mesh& mesh,
                                                                     float tolerance) {
    WeldedVertices welded = WeldVertices(mesh.vertices(), mesh.triangles(), tolerance);
    auto out = std::make_shared<engine::Mesh>();
    out->SetVertices(std::move(welded.vertices));
    out->SetTriangles(std::move(welded.triangles));
    // The new mesh receives only positions and triangles, so its normals have to be computed from
    // them.
    out->RecalculateNormals();
    return out;
}
