/*
 * Turns the fields of a component into one tween on waking. Awake finds the part of the target
 * that the animation type needs, makes the matching tween and runs it through one shared setup
 * step, which stores the handle in tween_. Play, Restart, Pause and OnDestroy then act through
 * that handle alone.
 */
#include "engine/tween/tween_animation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"

namespace engine::tween {

namespace {

// The referenced component itself, or one on the referenced object.
template <class I>
I* Find(Object& o) {
    // Tried first, so a reference to one particular component is used as it stands, before its
    // object is searched.
    if (auto* i = dynamic_cast<I*>(&o)) return i;
    GameObject* go = dynamic_cast<GameObject*>(&o);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(&o)) go = &c->gameObject();
    }
    return go ? go->GetComponent<I>() : nullptr;
}

}  // namespace

void TweenAnimation::Awake() {
    Object* subject = target ? target.object() : &gameObject();
    Transform* transform = Find<Transform>(*subject);
    Ref<TweenAnimation> self(this);
    auto configure = [&](auto tw) {
        tw.SetEase(ease).SetRelative(isRelative);
        tw.SetId(id).SetDelay(delay).SetLoops(loops).SetAutoKill(autoKill);
        tw.SetUpdate(ignoreTimeScale ? Clock::Real : Clock::Game);
        // The callback tests a Ref instead of capturing this, so a completion that comes once the
        // component is gone invokes nothing.
        tw.OnComplete([self] {
            if (self) self->onComplete.Invoke();
        });
        if (!autoPlay) tw.Pause();
        tween_ = tw;
    };
    const bool onTransform =
        animationType != AnimationType::Fade && animationType != AnimationType::Color;
    // Fade and Color may go on without a transform; the other types dereference it below.
    if (onTransform && !transform) {
        log::Error("TweenAnimation on '{}': its target has no transform", gameObject().name());
        return;
    }
    switch (animationType) {
        case AnimationType::Move:
            configure(tween::Move(*transform, endValue, duration));
            break;
        case AnimationType::LocalMove:
            configure(tween::LocalMove(*transform, endValue, duration));
            break;
        case AnimationType::Rotate:
            configure(tween::Rotate(*transform, endValue, duration));
            break;
        case AnimationType::LocalRotate:
            configure(tween::LocalRotate(*transform, endValue, duration));
            break;
        case AnimationType::Scale:
            configure(tween::Scale(*transform, endValue, duration));
            break;
        case AnimationType::Fade:
            // An alpha target wins when the subject has both kinds; a colour target is only the
            // fallback.
            if (auto* a = Find<IAlphaTarget>(*subject)) {
                configure(tween::Fade(*a, endAlpha, duration));
            } else if (auto* c = Find<IColorTarget>(*subject)) {
                configure(tween::Fade(*c, endAlpha, duration));
            }
            break;
        case AnimationType::Color:
            if (auto* c = Find<IColorTarget>(*subject)) {
                configure(tween::ToColor(*c, endColor, duration));
            }
            break;
    }
    // Still empty when Fade or Color found no target, because configure never ran.
    if (!tween_) {
        log::Error("TweenAnimation on '{}': its target has nothing to animate",
                   gameObject().name());
        return;
    }
}

void TweenAnimation::OnDestroy() {
    // The system's list shares ownership of the tween, so dropping the handle alone would not stop
    // it.
    tween_.Kill();
}

void TweenAnimation::Play() {
    tween_.Play();
}
void TweenAnimation::Restart() {
    tween_.Restart();
}
void TweenAnimation::Pause() {
    tween_.Pause();
}

}  // namespace engine::tween
