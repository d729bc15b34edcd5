/*
 * Picks the mesh an object shows, by distance if asked, and gives its world-space box. The box
 * always comes from drawnMesh, never from a level of detail. Enabling and disabling keep the
 * renderer listed in its world's registry.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_registry.hpp"

namespace engine {

std::string MeshLod::Check() const {
    if (!mesh) return "a level of detail needs a mesh";
    if (!(distance > 0.0f) || distance > 100000.0f)
        return "a level of detail's distance must lie above 0 and at most 100000 metres";
    return {};
}

const std::shared_ptr<Mesh>& MeshRenderer::drawnMesh() const {
    if (mesh) return mesh;
    return PrimitiveMeshes::Of(world()).Get(primitive);
}

const std::shared_ptr<Mesh>& MeshRenderer::MeshAtDistance(float distance) const {
    const MeshLod* chosen = nullptr;
    // With levels at 14 and 40, a distance of 20 picks the first, 50 the second and 5 the drawn
    // mesh. Of two equal distances the one listed first wins.
    for (const MeshLod& lod : lods)
        if (lod.mesh && distance >= lod.distance && (!chosen || lod.distance > chosen->distance))
            chosen = &lod;
    return chosen ? chosen->mesh : drawnMesh();
}

Bounds MeshRenderer::bounds() const {
    const std::shared_ptr<Mesh>& m = drawnMesh();
    const Matrix4 toWorld = transform().localToWorldMatrix();
    if (!m || m->vertices().empty()) return Bounds{Vector3(toWorld[3]), Vector3(0.0f)};
    // Both are compared, since a different mesh may carry the same version number. The transform
    // is applied on every call, so movement never makes the cached box stale.
    if (boundsMesh_ != m->GetInstanceID() || boundsVersion_ != m->version()) {
        Vector3 lo(m->vertices().front()), hi(lo);
        for (const Vector3& p : m->vertices()) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        localBounds_ = Bounds::FromMinMax(lo, hi);
        boundsMesh_ = m->GetInstanceID();
        boundsVersion_ = m->version();
    }
    return localBounds_.Transformed(toWorld);
}

void MeshRenderer::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).renderers, *this);
}
void MeshRenderer::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).renderers, *this);
}

}  // namespace engine
