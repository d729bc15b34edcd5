/*
 * Finds a graphic's screen rectangle: its own, else that of its direct parent, else an empty one
 * at the origin.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/game_object.hpp"

namespace engine::ui {

Rect Graphic::rect() const {
    if (const auto* rt = GetComponent<RectTransform>()) return rt->GetScreenRect();
    if (const GameObject* p = gameObject().parent()) {
        if (const auto* prt = p->GetComponent<RectTransform>()) return prt->GetScreenRect();
    }
    return Rect{};
}

}  // namespace engine::ui
