#pragma once
// Opacity and input switches for a whole subtree of a canvas. Groups nest: alphas multiply, a
// group that is not interactable makes every button under it unpressable, and one that does not
// block raycasts hides its subtree from pointer events.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/tween/color_target.hpp"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Behaviour, public IAlphaTarget {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    std::string KindName() const override { return "CanvasGroup"; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    // Product of the alphas of the enabled groups on the object and above it.
    static float AlphaOf(const GameObject& object);
    static bool InteractableOf(const GameObject& object);
    static bool BlocksRaycastsOf(const GameObject& object);

    template <class V>
    void Reflect(V& v) {
        v.Field("alpha", alpha);
        v.Field("interactable", interactable);
        v.Field("blocksRaycasts", blocksRaycasts);
    }
};

}  // namespace engine::ui
