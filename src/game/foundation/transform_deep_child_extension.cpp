/*
 * Searches by name recursively, checking all direct children before entering any subtree.
 */
#include "game/foundation/transform_deep_child_extension.hpp"

#include "engine/core/game_object.hpp"

namespace TransformDeepChildExtension {

engine::Transform* FindDeepChild(const engine::Transform& parent, std::string_view name) {
    const size_t count = parent.childCount();
    for (size_t i = 0; i < count; ++i) {
        engine::Transform* child = parent.GetChild(i);
        if (child->gameObject().name() == name) return child;
    }
    // Subtrees are searched one after another, so a deep match under the first child beats a
    // shallower one under the second.
    for (size_t i = 0; i < count; ++i) {
        if (engine::Transform* found = FindDeepChild(*parent.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace TransformDeepChildExtension
