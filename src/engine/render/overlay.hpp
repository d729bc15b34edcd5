#pragma once
// Immediate-mode drawing over the finished frame, for diagnostics such as the frame-time
// display. A drawer registers itself while enabled; each rendered frame the renderer asks every
// drawer for its labels (OnGUI) and draws them last. Rectangles are in pixels from the screen's
// top-left corner, as on-screen text is laid out.

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

struct GuiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight };

struct GuiStyle {
    int fontSize = 14;  // pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor;
};

class Overlay;

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void OnGUI(Overlay& overlay) = 0;
};

class Overlay {
public:
    struct Label {
        GuiRect rect;
        std::string text;
        GuiStyle style;
    };

    static Overlay& Of(World& world) { return world.Service<Overlay>(); }

    // The drawer must be an engine object (a component), so that a destroyed one is skipped.
    void Register(OverlayDrawer& drawer);
    void Unregister(OverlayDrawer& drawer);

    void DrawLabel(const GuiRect& rect, std::string text, const GuiStyle& style);

    // Runs every drawer's OnGUI and returns what they drew this time.
    const std::vector<Label>& Collect();
    const std::vector<Label>& labels() const { return labels_; }

private:
    std::vector<Ref<OverlayDrawer>> drawers_;
    std::vector<Label> labels_;
};

}  // namespace engine
