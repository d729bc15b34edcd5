#pragma once
// The pointer-event switch of a canvas: a canvas whose object carries a raycaster that is
// disabled takes no pointer events (they fall through to the canvases below). A canvas without
// one takes them.

#include "engine/core/component.hpp"

namespace engine::ui {

class GraphicRaycaster : public Behaviour {
public:
    std::string KindName() const override { return "GraphicRaycaster"; }

    template <class V>
    void Reflect(V&) {}
};

}  // namespace engine::ui
