/*
 * Builds a reusable timeline in Awake and replays it on demand. Each element gets a scale-up, a
 * visible pause and a callback that hides it again, and the finishing event sits at the very end.
 * The timings are read only while building, so changing them after Awake does not alter the
 * count-down.
 */
#include "game/ui/ui_countdown_animation.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"

namespace {

void Hide(const engine::Ref<engine::ui::RectTransform>& element) {
    if (engine::ui::RectTransform* rect = element.get())
        rect->transform().SetLocalScale(engine::Vector3(0.0f));
}

}  // namespace

void UI_CountdownAnimation::Awake() {
    for (const engine::Ref<engine::ui::RectTransform>& element : countdownElements)
        Hide(element);
    animationSequence = engine::tween::Sequence(world());
    // Without auto-kill the finished sequence stays alive for the next Play, and pausing it keeps
    // it from starting by itself.
    animationSequence.SetAutoKill(false).Paused();
    animationSequence.AppendInterval(beginDelay);
    for (size_t i = 0; i < countdownElements.size(); ++i) {
        const engine::Ref<engine::ui::RectTransform>& element = countdownElements[i];
        if (engine::ui::RectTransform* rect = element.get()) {
            animationSequence.Append(engine::tween::Scale(rect->transform(), 1.0f, scaleTime)
                                         .From(engine::Vector3(0.0f))
                                         .SetEase(engine::tween::Ease::OutBack));
        } else {
            animationSequence.AppendInterval(scaleTime);  // a missing element keeps the rhythm
        }
        // The last element has its own visible time and no gap after it. Three elements with the
        // default timings last 0.3 + 3 x 0.3 + 2 x (0.1 + 0.1) + 0.3 = 1.9 seconds.
        const bool last = i + 1 == countdownElements.size();
        animationSequence.AppendInterval(last ? lastVisibleTime : visibleElement);
        // The reference is captured by value, so the callback does not depend on the vector, and
        // Hide checks it again when it runs.
        animationSequence.AppendCallback([element] { Hide(element); });
        if (!last) animationSequence.AppendInterval(betweenDelay);
    }
    // With no elements this fires after beginDelay alone.
    animationSequence.AppendCallback([this] { OnCountdownFinished.Invoke(); });
}

void UI_CountdownAnimation::OnDestroy() {
    animationSequence.Kill();
}

void UI_CountdownAnimation::Play() {
    animationSequence.Restart();
}
