#pragma once
// The component of a named descendant, for views that reach into their authored children.

#include <exception>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "game/foundation/transform_deep_child_extension.hpp"

namespace GetComponentFromChild {

// Null when the descendant is missing, has no T, or anything fails on the way.
template <class T>
T* GetComponentFromNamedChild(const engine::GameObject& object, std::string_view childName) {
    try {
        engine::Transform* child =
            TransformDeepChildExtension::FindDeepChild(object.transform(), childName);
        return child ? child->gameObject().GetComponent<T>() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace GetComponentFromChild
