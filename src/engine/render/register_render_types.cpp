/*
 * Ties each render type to a fixed string in the registry it is given.
 */
#include "engine/render/register_render_types.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"

namespace engine {

void RegisterRenderTypes(Registry& registry) {
    // Scene files refer to types by these strings, so a string must stay as it is even when its
    // C++ class is renamed.
    registry.Register<Material>("Material");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<Environment>("Environment");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
