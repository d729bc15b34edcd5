/*
 * The two shorter forms fill in the asset and the place, or the place alone, from the component's
 * own fields and hand over to the full form, which does the checking and the creating.
 */
#include "game/hazards/spawn_template.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

engine::GameObject* SpawnTemplate::Spawn() {
    return Spawn(template_, position.get());
}

engine::GameObject* SpawnTemplate::Spawn(const engine::AssetRef<engine::Prefab>& asset) {
    return Spawn(asset, position.get());
}

engine::GameObject* SpawnTemplate::Spawn(const engine::AssetRef<engine::Prefab>& asset,
                                         engine::Transform* positionTransform) {
    if (!asset) {
        engine::log::Warning("{} has nothing to spawn", gameObject().name());
        return nullptr;
    }
    // Null when `position` is unset or the caller passes none; only the asset is mandatory.
    if (positionTransform) {
        return world().Instantiate(*asset, positionTransform->position(),
                                   positionTransform->rotation());
    }
    return world().Instantiate(*asset, transform().position(), engine::kQuaternionIdentity);
}
