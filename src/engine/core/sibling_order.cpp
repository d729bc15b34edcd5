/*
 * Finds and moves objects in a list of owned siblings, matching them by address.
 */
#include "engine/core/sibling_order.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

int IndexAmong(const Siblings& list, const GameObject& object) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &object) return static_cast<int>(i);
    }
    return 0;
}

bool MoveAmong(Siblings& list, const GameObject& object, int index) {
    if (list.empty()) return false;
    const int from = IndexAmong(list, object);
    // Counts places in the shortened list: of three objects, index 9 becomes 2, which is the end
    // once one is erased.
    const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(owned));
    return true;
}

}  // namespace engine
