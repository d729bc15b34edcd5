#pragma once
// Guards a button against double taps: after each click the button stays unpressable for
// blockTime seconds of game time. Each click starts its own wait.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/button.hpp"

class ButtonBlocker : public engine::Behaviour {
public:
    float blockTime = 0.5f;
    // The button of the same object unless authored.
    engine::Ref<engine::ui::Button> thisButton;

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("blockTime", blockTime);
        v.Field("thisButton", thisButton);
    }

private:
    void Block();
    engine::Routine Unblock();

    engine::Ref<engine::ui::Button> listened_;
    int listener_ = 0;
};
