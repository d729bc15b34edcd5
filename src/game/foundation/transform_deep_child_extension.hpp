#pragma once
// Finds a descendant by name anywhere below a transform.

#include <string_view>

#include "engine/core/transform.hpp"

namespace TransformDeepChildExtension {

// A direct child with that name first; otherwise the first match in each child's subtree, in
// child order. Null when there is none; the parent itself never matches.
engine::Transform* FindDeepChild(const engine::Transform& parent, std::string_view name);

}  // namespace TransformDeepChildExtension
