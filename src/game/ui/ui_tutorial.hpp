#pragma once
// The hint overlay shown at every level start: it fades in and goes at the first press anywhere
// on the screen. The press is read from the device input itself, not from the canvas's pointer
// events, so the overlay never stands between the finger and the car: the same press that
// dismisses it can start the first drag.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/canvas_group.hpp"

class UI_Tutorial : public engine::Behaviour {
public:
    // Found on the overlay's object, or added, when the overlay is created.
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

    // Raises OnTutorialCompleted and removes the overlay; also bindable to a button.
    void OnTutorialCompleted();

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("canvasGroup", canvasGroup);
        v.Operation("OnTutorialCompleted", &UI_Tutorial::OnTutorialCompleted);
    }

private:
    static constexpr float kFadeInTime = 0.4f;
    bool completed_ = false;
};
