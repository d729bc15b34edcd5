/*
 * Keeps the list of registered drawers and rebuilds the label list from their OnGUI calls on each
 * Collect.
 */
#include "engine/render/overlay.hpp"

#include <algorithm>

namespace engine {

void Overlay::Register(OverlayDrawer& drawer) {
    Ref<OverlayDrawer> ref(&drawer);
    if (ref) drawers_.push_back(std::move(ref));
}

void Overlay::Unregister(OverlayDrawer& drawer) {
    auto it = std::find_if(drawers_.begin(), drawers_.end(),
                           [&](const Ref<OverlayDrawer>& r) { return r.get() == &drawer; });
    if (it != drawers_.end()) drawers_.erase(it);
}

void Overlay::DrawLabel(const GuiRect& rect, std::string text, const GuiStyle& style) {
    labels_.push_back(Label{rect, std::move(text), style});
}

const std::vector<Overlay::Label>& Overlay::Collect() {
    // The returned reference is to this same list, so the next Collect replaces its contents.
    labels_.clear();
    const std::vector<Ref<OverlayDrawer>> drawers = drawers_;  // a drawer may unregister itself
    for (const Ref<OverlayDrawer>& d : drawers) {
        // A destroyed drawer gives null here. One registered during the loop is first asked in the
        // next Collect.
        if (OverlayDrawer* drawer = d.get()) drawer->OnGUI(*this);
    }
    return labels_;
}

}  // namespace engine
