/*
 * Follows a press from pointer down to release, swapping the image's sprite meanwhile, and passes
 * clicks first to the world's shared listeners and then to the button's own.
 */
#include "engine/ui/button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas_group.hpp"

namespace engine::ui {

ButtonClicks& ButtonClicks::Of(World& world) {
    return world.Service<ButtonClicks>();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Image>(GetComponent<Image>());
}

void Button::OnDisable() {
    // A button disabled while held may get no pointer up, so the press and its sprite are undone
    // here.
    Release();
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

void Button::HandlePointerDown(PointerEventData&) {
    if (!IsInteractable() || pressed_) return;
    pressed_ = true;
    if (Image* img = targetGraphic.get(); img && pressedSprite) {
        normalSprite_ = img->sprite;
        img->sprite = pressedSprite;
    }
}

void Button::HandlePointerUp(PointerEventData&) {
    Release();
}

void Button::HandlePointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    ButtonClicks::Of(world()).onClick.Raise(*this);
    onClick.Invoke();
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    // Restores only if the pressed sprite is still showing, so a sprite assigned during the press
    // is kept.
    if (Image* img = targetGraphic.get(); img && pressedSprite && img->sprite == pressedSprite) {
        img->sprite = normalSprite_;
    }
    normalSprite_.reset();
}

}  // namespace engine::ui
