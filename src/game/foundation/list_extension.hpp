#pragma once
// Random picks and shuffles over lists, drawn from the engine's random source so that a seeded
// run picks the same bot paths and skins again.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/random.hpp"

namespace ListExtension {

// A uniformly chosen entry; a default T (none) for an empty list.
template <class T>
T GetRandom(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// In place: each position from the front takes an entry drawn from the rest of the list.
template <class T>
void Shuffle(std::vector<T>& list) {
    const int count = static_cast<int>(list.size());
    for (int i = 0; i <= count - 2; ++i) {
        const int r = engine::Random::Range(i, count);
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(r)]);
    }
}

// `count` distinct entries in random order; every entry, in list order, when `count` covers
// the whole list.
template <class T>
std::vector<T> GetRandom(const std::vector<T>& list, int count) {
    if (count >= static_cast<int>(list.size())) return list;
    std::vector<T> picked = list;
    Shuffle(picked);
    picked.erase(picked.begin() + (count < 0 ? 0 : count), picked.end());
    return picked;
}

template <class T>
bool IsInRange(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace ListExtension
