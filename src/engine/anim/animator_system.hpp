#pragma once
// Advances every enabled animator of a world in the Animate step of the frame (add it with
// world.AddSystem). Animators join when enabled and leave when disabled.

#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/system.hpp"

namespace engine::anim {

class AnimatorSystem final : public System {
public:
    void Animate(World& world) override;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t count() const { return animators_.size(); }

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine::anim
