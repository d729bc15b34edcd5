#pragma once
// Names of the tweening library's authored types.

namespace engine {
class Registry;
}

namespace engine::tween {

// "TweenAnimation".
void RegisterTweenTypes(Registry& registry);

}  // namespace engine::tween
