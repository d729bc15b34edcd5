/*
 * Lays out and draws trees of UI objects, and works out the scale and group settings that apply to
 * them. Enabled canvases are kept in a list per world and also registered for screen drawing. For
 * each canvas, RootOf gives the starting rectangle, scale and group state, and VisitTree carries
 * these down the hierarchy. Drawing and PlacedGraphics share that walk, so what is drawn and what
 * is reported have the same order and rectangles.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/device/screen.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/graphic.hpp"

namespace engine::ui {

namespace {

// Enabled canvases in the order they were enabled; kept by the world.
struct CanvasList {
    std::vector<Ref<Canvas>> canvases;
};

// Walks the canvas's tree in drawing order with each graphic's rectangle, group alpha and scale
// (the canvas's factor times the local scales down to it); child canvases draw their own trees.
template <class F>
void VisitTree(const GameObject& object, const Rect& parentRect, Vector2 scale, float alpha,
               bool raycastable, bool isRoot, F&& f) {
    // An inactive object ends the walk for its whole subtree, whereas a disabled graphic further
    // down is skipped alone and its children are still visited.
    if (!object.activeInHierarchy()) return;
    Rect r = parentRect;
    // The starting canvas already has its final rectangle and scale from RootOf; applying its own
    // transform here would count it twice.
    if (!isRoot) {
        if (object.GetComponent<Canvas>()) return;
        const Vector3 ls = object.transform().localScale();
        if (const auto* rt = object.GetComponent<RectTransform>()) {
            // The layout takes the scale from above and the object's own scale separately. Only
            // afterwards is the own scale multiplied in, for the children.
            r = LayoutRect(parentRect, *rt, scale, Vector2(ls.x, ls.y));
        }
        scale *= Vector2(ls.x, ls.y);
    }
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        alpha *= g->alpha;
        // This can only turn off: a group further down cannot make its subtree hittable again.
        if (!g->blocksRaycasts) raycastable = false;
    }
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (g->isActiveAndEnabled()) f(*g, r, alpha, raycastable, scale);
    }
    for (size_t i = 0; i < object.childCount(); ++i)
        VisitTree(*object.child(i), r, scale, alpha, raycastable, false, f);
}

}  // namespace

void Canvas::OnEnable() {
    auto& list = world().Service<CanvasList>().canvases;
    // Removing the canvas before appending it avoids duplicates and puts a re-enabled canvas last
    // among equals. Dead references are cleared on the way.
    std::erase_if(list, [&](const Ref<Canvas>& c) { return !c || c.get() == this; });
    list.emplace_back(this);
    ScreenSpace::Of(world()).Register(*this);
}

void Canvas::OnDisable() {
    auto& list = world().Service<CanvasList>().canvases;
    std::erase_if(list, [&](const Ref<Canvas>& c) { return !c || c.get() == this; });
    ScreenSpace::Of(world()).Unregister(*this);
}

std::vector<Canvas*> Canvas::SortedCanvases(World& world) {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : world.Service<CanvasList>().canvases) {
        if (c && c->isActiveAndEnabled()) out.push_back(c.get());
    }
    // Stability keeps the enabling order for ties: A, B, C with orders 1, 0, 1 come out as B, A,
    // C.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

Rect Canvas::screenRect() const {
    const Screen& s = Screen::Of(world());
    return Rect{0.0f, 0.0f, static_cast<float>(s.width()), static_cast<float>(s.height())};
}

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Rect Canvas::rect() const {
    return isRootCanvas() ? screenRect() : RectTransform::Place(gameObject(), nullptr);
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // Both pointers are non-null here, since isRootCanvas returned false only after finding a
        // parent and a canvas above. The recursion ends at the root, so a scaler on a nested
        // canvas has no effect.
        return gameObject().parent()->GetComponentInParent<Canvas>()->scaleFactor();
    }
    const auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFactorFor(screenRect().size());
}

// Where a canvas's tree starts: its rectangle, the scale its children lay out with, and what the
// groups above a nested canvas say.
struct Canvas::Root {
    Rect rect;
    Vector2 scale;
    float alpha = 1.0f;
    bool raycastable = true;
};

Canvas::Root Canvas::RootOf() const {
    Root root;
    if (isRootCanvas()) {
        root.rect = screenRect();
        root.scale = Vector2(scaleFactor());
        return root;
    }
    root.rect = RectTransform::Place(gameObject(), &root.scale);
    const GameObject& parent = *gameObject().parent();
    // Starts at the parent because VisitTree applies the canvas's own groups. With 0.5 above and
    // 0.5 on the canvas the result is 0.25; starting at the canvas itself would give 0.125.
    root.alpha = CanvasGroup::AlphaOf(parent);
    root.raycastable = CanvasGroup::BlocksRaycastsOf(parent);
    return root;
}

std::vector<Canvas::Placed> Canvas::PlacedGraphics() const {
    std::vector<Placed> out;
    const Root root = RootOf();
    VisitTree(gameObject(), root.rect, root.scale, root.alpha, root.raycastable, true,
              [&](Graphic& g, const Rect& r, float alpha, bool raycastable, Vector2) {
                  // Fully transparent graphics are listed too, unlike in DrawScreen, which leaves
                  // them out.
                  out.push_back(Placed{&g, r, alpha, raycastable});
              });
    return out;
}

void Canvas::DrawScreen(ScreenBatch& batch) {
    const Root root = RootOf();
    VisitTree(gameObject(), root.rect, root.scale, root.alpha, root.raycastable, true,
              [&](Graphic& g, const Rect& r, float alpha, bool, Vector2 scale) {
                  // Text grows and shrinks with a popping panel; at scale 0 nothing shows.
                  const float s = std::min(scale.x, scale.y);
                  // The smaller axis sets the single size factor, so a scale of (2, 1) gives 1.
                  if (alpha > 0.0f && s > 0.0f) g.Populate(batch, r, alpha, s);
              });
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    // Guards the divisions and logarithms below against a zero or negative reference size.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending the logarithms makes the factor symmetric: 2x wider and 2x shorter at 0.5 is 1.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // For a 1600x600 screen and an 800x600 reference the logarithms are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and 0.5 gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float a = 1.0f;
    // The walk includes the object itself and goes up to the top of the hierarchy, passing through
    // any canvas on the way.
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->enabled()) a *= g->alpha;
        }
    }
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // One enabled group that says no settles it, whatever the groups nearer to the object
            // say.
            if (g->enabled() && !g->interactable) return false;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->blocksRaycasts) return false;
        }
    }
    return true;
}

}  // namespace engine::ui
