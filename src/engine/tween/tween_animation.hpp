#pragma once
// An animation authored in scene data: one tween of a target, described by its fields, made when
// the component wakes. Screens start groups of them by tag (tween::Restart(world, "tag")), or
// they play by themselves (autoPlay). With autoKill (the default) an animation plays once; clear
// it to play the animation again and again by tag.
//
//   {"type": "TweenAnimation", "id": "show_level_completed", "animationType": "Scale",
//    "target": "@panel", "endValue": [1, 1, 1], "duration": 0.4, "ease": "OutBack",
//    "autoPlay": false}

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/tween/tween.hpp"

namespace engine::tween {

enum class AnimationType { Move, LocalMove, Rotate, LocalRotate, Scale, Fade, Color };

class TweenAnimation : public Behaviour {
public:
    std::string id;  // the tag
    AnimationType animationType = AnimationType::Move;
    // The object or component tweened; the own object when empty. Fades act on its alpha or
    // colour target.
    Ref<Object> target;
    Vector3 endValue{0.0f};  // position, Euler angles or scale
    float endAlpha = 0.0f;   // Fade
    engine::Color endColor;  // Color
    float duration = 1.0f;
    Ease ease = Ease::OutQuad;  // the library's usual default
    float delay = 0.0f;
    int loops = 1;  // -1: forever
    bool isRelative = false;
    bool autoPlay = true;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    Event<> onComplete;

    void Awake() override;
    void OnDestroy() override;

    // Bindable: play (from where it was), restart from the beginning, pause.
    void Play();
    void Restart();
    void Pause();

    // The tween made on waking; empty if the target was unusable.
    const Tween& tween() const { return tween_; }

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("animationType", animationType);
        v.Field("target", target);
        v.Field("endValue", endValue);
        v.Field("endAlpha", endAlpha);
        v.Field("endColor", endColor);
        v.Field("duration", duration);
        v.Field("ease", ease);
        v.Field("delay", delay);
        v.Field("loops", loops);
        v.Field("isRelative", isRelative);
        v.Field("autoPlay", autoPlay);
        v.Field("autoKill", autoKill);
        v.Field("ignoreTimeScale", ignoreTimeScale);
        v.Field("onComplete", onComplete);
        v.Operation("Play", &TweenAnimation::Play);
        v.Operation("Restart", &TweenAnimation::Restart);
        v.Operation("Pause", &TweenAnimation::Pause);
    }

private:
    Tween tween_;
};

}  // namespace engine::tween

template <>
struct engine::EnumNames<engine::tween::AnimationType> {
    using E = engine::tween::AnimationType;
    using Entry = std::pair<std::string_view, E>;
    static constexpr std::array names{
        Entry{"Move", E::Move},     Entry{"LocalMove", E::LocalMove},
        Entry{"Rotate", E::Rotate}, Entry{"LocalRotate", E::LocalRotate},
        Entry{"Scale", E::Scale},   Entry{"Fade", E::Fade},
        Entry{"Color", E::Color}};
};
