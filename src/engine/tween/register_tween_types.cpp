/*
 * Puts the tween animation type into the given registry under its authored name.
 */
#include "engine/tween/register_tween_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/tween/tween_animation.hpp"

namespace engine::tween {

void RegisterTweenTypes(Registry& registry) {
    registry.Register<TweenAnimation>("TweenAnimation");
}

}  // namespace engine::tween
