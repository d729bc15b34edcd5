/*
 * Keeps a list of animator references without duplicates and, once a frame, advances those that
 * still exist and are enabled.
 */
#include "engine/anim/animator_system.hpp"

#include <algorithm>

namespace engine::anim {

void AnimatorSystem::Add(Animator& animator) {
    Ref<Animator> ref(animator);
    if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) {
        animators_.push_back(ref);
    }
}

void AnimatorSystem::Remove(Animator& animator) {
    Ref<Animator> ref(animator);
    std::erase(animators_, ref);
}

void AnimatorSystem::Animate(World&) {
    // Over a copy: events may enable or disable animators.
    const std::vector<Ref<Animator>> pass = animators_;
    for (const Ref<Animator>& a : pass) {
        if (a && a->isActiveAndEnabled()) a->Advance();
    }
    // An animator destroyed without a Remove leaves a null reference, dropped only after the pass.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace engine::anim
