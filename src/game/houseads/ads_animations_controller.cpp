/*
 * Each Play method stores the caller's callback and sets an animator trigger; the matching end
 * method runs the callback later. A callback stays stored after it has run, until the next Play
 * call replaces it. Without an animator no trigger is set and the callback just waits.
 */
#include "game/houseads/ads_animations_controller.hpp"

void AdsAnimationsController::Awake() {
    animator = GetComponent<engine::anim::Animator>();
}

void AdsAnimationsController::PlayApearAnimation(std::function<void()> callback) {
    onApearAnimationEndCallback = std::move(callback);
    if (auto* a = animator.get()) a->SetTrigger(apearAnimationTrigger);
}

void AdsAnimationsController::PlayDisapearAnimation(std::function<void()> callback) {
    onDisapearAnimationEndCallback = std::move(callback);
    if (auto* a = animator.get()) a->SetTrigger(disapearAnimationTrigger);
}

void AdsAnimationsController::OnApearAnimationEnd() {
    if (onApearAnimationEndCallback) onApearAnimationEndCallback();
}

void AdsAnimationsController::OnDisapearAnimationEnd() {
    if (onDisapearAnimationEndCallback) onDisapearAnimationEndCallback();
}
