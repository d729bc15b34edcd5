#include "engine/render/light.hpp"

#include "engine/render/render_registry.hpp"

namespace engine {

void Light::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).lights, *this);
}
void Light::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).lights, *this);
}

}  // namespace engine
