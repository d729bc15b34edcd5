/*
 * Refuses fog and water settings outside their ranges with a message, empty when all is well, and
 * keeps an Environment listed in its world's render registry from OnEnable to OnDisable.
 */
#include "engine/render/environment.hpp"

#include <cmath>

#include "engine/render/render_registry.hpp"

namespace engine {

std::string FogSettings::Check() const {
    // Written as a negated comparison so that NaN, which compares false, is refused too.
    if (!(start >= 0.0f)) return "the fog must start at 0 metres or further";
    if (!(end > start)) return "the fog must end further than it starts";
    if (end > 100000.0f) return "the fog must end within 100000 metres";
    return {};
}

std::string WaterSettings::Check() const {
    if (std::abs(height) > 10000.0f) return "the water must lie within 10000 metres of 0";
    if (!(waveScale >= 0.1f) || waveScale > 1000.0f)
        return "the waves must be 0.1 to 1000 metres apart";
    if (!(std::abs(waveSpeed) <= 100.0f)) return "the waves must move at most 100 metres a second";
    return {};
}

void Environment::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).environments, *this);
}
void Environment::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).environments, *this);
}

}  // namespace engine
