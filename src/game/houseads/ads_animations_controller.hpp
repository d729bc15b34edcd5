#pragma once
// Starts the full-screen advert's appear and disappear animations and runs the caller's callback
// when each ends; the template's animations call the two end operations.

#include <functional>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class AdsAnimationsController : public engine::Behaviour {
public:
    std::string apearAnimationTrigger = "Apear";
    std::string disapearAnimationTrigger = "Disapear";
    std::function<void()> onApearAnimationEndCallback;
    std::function<void()> onDisapearAnimationEndCallback;
    engine::Ref<engine::anim::Animator> animator;

    void Awake() override;

    void PlayApearAnimation(std::function<void()> callback);
    void PlayDisapearAnimation(std::function<void()> callback);
    void OnApearAnimationEnd();
    void OnDisapearAnimationEnd();

    template <class V>
    void Reflect(V& v) {
        v.Field("apearAnimationTrigger", apearAnimationTrigger);
        v.Field("disapearAnimationTrigger", disapearAnimationTrigger);
        v.Operation("OnApearAnimationEnd", &AdsAnimationsController::OnApearAnimationEnd);
        v.Operation("OnDisapearAnimationEnd", &AdsAnimationsController::OnDisapearAnimationEnd);
    }
};
