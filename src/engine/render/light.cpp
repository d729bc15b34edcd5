/*
 * Validates shadow settings and keeps each enabled light listed in its world's render registry.
 */
#include "engine/render/light.hpp"

#include <cmath>

#include "engine/render/render_registry.hpp"

namespace engine {

std::string ShadowSettings::Check() const {
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999 is
    // 992.
    if (mapSize < kSmallestMap || mapSize > kLargestMap || (mapSize & (mapSize - 1)) != 0)
        return "the shadow map size must be a power of two from 256 to 4096";
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(distance > 0.0f) || distance > 1000.0f)
        return "the shadow distance must lie above 0 and at most 1000 metres";
    if (!(depthBias >= 0.0f) || depthBias > 0.05f)
        return "the shadow depth bias must lie from 0 to 0.05";
    if (!(normalBias >= 0.0f) || normalBias > 1.0f)
        return "the shadow normal bias must lie from 0 to 1 metre";
    return {};
}

void Light::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).lights, *this);
}
void Light::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).lights, *this);
}

}  // namespace engine
