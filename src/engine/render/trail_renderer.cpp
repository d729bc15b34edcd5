/*
 * Expires old points and lays new ones in each LateUpdate, and is listed in its world's trail
 * registry between OnEnable and OnDisable. Expiry runs before laying, so a new point lasts at
 * least until the next update.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_registry.hpp"

namespace engine {

// With time 2, a point laid 0.5 seconds ago gives 0.25. A zero or negative time returns early,
// before the division.
float TrailRenderer::AgeFraction(const Point& p, double now) const {
    if (time <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>((now - p.time) / time), 0.0f, 1.0f);
}

void TrailRenderer::LateUpdate() {
    const double now = world().time().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.time >= time; });
    if (emitting) {
        const Vector3 here = transform().position();
        if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance) {
            points_.push_back({here, now});
            hadPoints_ = true;
        }
    }
    // An emitting trail has a point by now, so removal waits until emitting is off; hadPoints_
    // spares one that never laid any.
    if (autodestruct && hadPoints_ && points_.empty() && !gameObject().destroyQueued()) {
        world().Destroy(&gameObject());
    }
}

void TrailRenderer::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Of(world()).trails, *this);
}
void TrailRenderer::OnDisable() {
    RenderRegistry::Remove(RenderRegistry::Of(world()).trails, *this);
}

}  // namespace engine
