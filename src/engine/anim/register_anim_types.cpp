/*
 * Makes the Animator component known to a registry under its type name.
 */
#include "engine/anim/register_anim_types.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/registry.hpp"

namespace engine::anim {

void RegisterAnimTypes(Registry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace engine::anim
