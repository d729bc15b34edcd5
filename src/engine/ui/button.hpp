#pragma once
// A pressable button: raises onClick when a press that began on it comes up over it, while it
// and every canvas group above it are interactable. While held, its image shows pressedSprite
// (when one is set) instead of its own sprite.

#include <memory>

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/event_handlers.hpp"
#include "engine/ui/image.hpp"

namespace engine {
class World;
}

namespace engine::ui {

class Button;

// Every click of every button in a world, raised before the button's own onClick: for whoever
// answers all clicks alike (a click sound) without a binding on each button.
struct ButtonClicks {
    Action<Button&> onClick;
    static ButtonClicks& Of(World& world);
};

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    Event<> onClick;
    // The image whose sprite changes while pressed; the image on the same object by default.
    Ref<Image> targetGraphic;
    std::shared_ptr<Sprite> pressedSprite;

    std::string KindName() const override { return "Button"; }
    void Awake() override;
    void OnDisable() override;

    // Interactable itself, active and enabled, and under no group that is not interactable.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void HandlePointerDown(PointerEventData& e) override;
    void HandlePointerUp(PointerEventData& e) override;
    void HandlePointerClick(PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("interactable", interactable);
        v.Field("onClick", onClick);
        v.Field("targetGraphic", targetGraphic);
        v.Field("pressedSprite", pressedSprite);
    }

private:
    void Release();

    bool pressed_ = false;
    std::shared_ptr<Sprite> normalSprite_;
};

}  // namespace engine::ui
