#pragma once
// Where the fences of a platform go and what they look like; level dressing data that nothing
// in the game reads.

#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"  // resolves Ref fields
#include "engine/core/prefab.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/transform.hpp"

class PlatformFences : public engine::Behaviour {
public:
    engine::AssetRef<engine::Prefab> fenceTemplate;
    std::vector<engine::Ref<engine::Transform>> spots;

    template <class V>
    void Reflect(V& v) {
        v.Field("fenceTemplate", fenceTemplate);
        v.Field("spots", spots);
    }
};
