#include "engine/render/mesh_renderer.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_registry.hpp"

namespace engine {

const std::shared_ptr<Mesh>& MeshRenderer::drawnMesh() const {
    if (mesh) return mesh;
    return PrimitiveMeshes::Of(world()).Get(primitive);
}

Bounds MeshRenderer::bounds() const {
    const std::shared_ptr<Mesh>& m = drawnMesh();
    const Matrix4 toWorld = transform().localToWorldMatrix();
    if (!m || m->vertices().empty()) return Bounds{Vector3(toWorld[3]), Vector3(0.0f)};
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
