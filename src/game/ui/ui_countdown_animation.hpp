#pragma once
// A count-down ("3", "2", "1") that pops its elements one after another and then raises
// OnCountdownFinished. The timeline is built once, hidden and paused; Play() runs it from the very
// beginning, also while it runs. With n elements it lasts
// beginDelay + n x scaleTime + (n - 1) x (visibleElement + betweenDelay) + lastVisibleTime.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/rect_transform.hpp"

class UI_CountdownAnimation : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ui::RectTransform>> countdownElements;
    // Fixed timings of the count-down, in seconds.
    float scaleTime = 0.3f;
    float beginDelay = 0.3f;
    float betweenDelay = 0.1f;
    float visibleElement = 0.1f;
    float lastVisibleTime = 0.3f;
    engine::tween::Sequence animationSequence;
    engine::Event<> OnCountdownFinished;

    // Restarts the timeline from its beginning, the first pause included.
    void Play();

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("countdownElements", countdownElements);
        v.Field("OnCountdownFinished", OnCountdownFinished);
        v.Operation("Play", &UI_CountdownAnimation::Play);
    }
};
