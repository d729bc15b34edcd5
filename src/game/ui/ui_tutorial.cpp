/*
 * Fades the hint in and ends it on the first press. Update polls the mouse button, and a bound
 * button can call the same completion method directly. The completed_ flag joins both routes, so
 * one event is raised and the object is destroyed once.
 */
#include "game/ui/ui_tutorial.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/tween/shortcuts.hpp"
#include "game/foundation/game_actions.hpp"

void UI_Tutorial::Awake() {
    if (!canvasGroup) {
        engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = gameObject().AddComponent<engine::ui::CanvasGroup>();
        canvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
    }
}

void UI_Tutorial::Start() {
    engine::ui::CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    group->alpha = 0.0f;
    engine::tween::Fade(*group, 1.0f, kFadeInTime);
}

void UI_Tutorial::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input && input->GetMouseButtonDown(0)) OnTutorialCompleted();
}

void UI_Tutorial::OnTutorialCompleted() {
    // A button press and a tap in the same frame still complete it once.
    if (completed_) return;
    // Set before the event, so a listener that calls back in here returns at once.
    completed_ = true;
    GameActions::OnTutorialCompleted.Raise();
    world().Destroy(gameObject());
}
