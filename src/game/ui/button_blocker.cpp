/*
 * Disables a button on each click and starts a routine that enables it again after the wait. Awake
 * adds the click listener and OnDestroy removes it.
 */
#include "game/ui/button_blocker.hpp"

void ButtonBlocker::Awake() {
    if (!thisButton)
        thisButton = engine::Ref<engine::ui::Button>(GetComponent<engine::ui::Button>());
    engine::ui::Button* button = thisButton.get();
    if (!button) return;
    // The button may outlive this component: the handler checks that it is still here.
    engine::Ref<ButtonBlocker> self(this);
    // Remembered apart from thisButton, so that OnDestroy removes the listener from the button it
    // was added to even if thisButton has changed.
    listened_ = thisButton;
    listener_ = button->onClick.AddListener([self] {
        if (ButtonBlocker* blocker = self.get()) blocker->Block();
    });
}

void ButtonBlocker::OnDestroy() {
    if (engine::ui::Button* button = listened_.get()) button->onClick.RemoveListener(listener_);
}

void ButtonBlocker::Block() {
    engine::ui::Button* button = thisButton.get();
    if (!button) return;
    button->interactable = false;
    StartRoutine(Unblock());
}

engine::Routine ButtonBlocker::Unblock() {
    co_await engine::WaitForSeconds{blockTime};
    if (engine::ui::Button* button = thisButton.get()) button->interactable = true;
}
