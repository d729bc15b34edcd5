#pragma once
// Small helpers over engine types: layer masks, clamped lookups, get-or-add and tagged searches.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"

namespace EngineExtensions {

// Whether the mask holds the layer; layers wrap every 32 (33 is layer 1), as bit shifts do.
bool Contains(engine::LayerMask mask, int layer);

namespace detail {
template <class T>
T SafeAt(const T* entries, size_t count, int index) {
    if (count == 0) return T{};
    const int last = static_cast<int>(count) - 1;
    return entries[index < 0 ? 0 : (index > last ? last : index)];
}
}  // namespace detail

// The entry at the index clamped into the list; a default T (none) for an empty list.
template <class T>
T GetSafe(const std::vector<T>& list, int index) {
    return detail::SafeAt(list.data(), list.size(), index);
}
template <class T, size_t N>
T GetSafe(const std::array<T, N>& array, int index) {
    return detail::SafeAt(array.data(), N, index);
}
template <class T, size_t N>
T GetSafe(const T (&array)[N], int index) {
    return detail::SafeAt(array, N, index);
}

template <class T>
T* GetOrAddComponent(engine::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
}

// Depth first over the children in order, the parent itself left out. The first child with the
// tag answers with its own T, even when it has none; children without the tag are searched
// below.
template <class T>
T* FindComponentInChildWithTag(const engine::GameObject& parent, std::string_view tag) {
    for (size_t i = 0; i < parent.childCount(); ++i) {
        const engine::GameObject& child = *parent.child(i);
        if (child.tag() == tag) return child.GetComponent<T>();
        if (T* below = FindComponentInChildWithTag<T>(child, tag)) return below;
    }
    return nullptr;
}
template <class T>
T* FindComponentInChildWithTag(const engine::Transform& parent, std::string_view tag) {
    return FindComponentInChildWithTag<T>(parent.gameObject(), tag);
}

}  // namespace EngineExtensions
