/*
 * Ties the name FollowCamera to its class in the given registry.
 */
#include "engine/rig/register_rig_types.hpp"

#include "engine/rig/follow_camera.hpp"

namespace engine {

void RegisterRigTypes(Registry& registry) {
    registry.Register<FollowCamera>("FollowCamera");
}

}  // namespace engine
