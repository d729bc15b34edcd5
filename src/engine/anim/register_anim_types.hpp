#pragma once
// Names of the animator's authored types.

namespace engine {
class Registry;
}

namespace engine::anim {

// "Animator".
void RegisterAnimTypes(Registry& registry);

}  // namespace engine::anim
