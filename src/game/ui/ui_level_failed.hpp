#pragma once
// The panel shown over the race when the player's car is lost. Its authored animation does the
// showing and calls the two operations below at its key moments; the race goes on underneath,
// with the new car already back at its checkpoint.

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class UI_LevelFailed : public engine::Behaviour {
public:
    // The panel has started to hide: FailedPanelCompleted, for whoever listens.
    void OnPanelHide();
    // The animation is over: the panel goes.
    void AnimationCompleted();

    template <class V>
    void Reflect(V& v) {
        v.Operation("OnPanelHide", &UI_LevelFailed::OnPanelHide);
        v.Operation("AnimationCompleted", &UI_LevelFailed::AnimationCompleted);
    }
};
