#pragma once
// An engine service that takes part in the frame: input, physics, animation, rendering. The core
// calls each phase in the frame order, for systems in the order they were added.

namespace engine {

class World;
class GameObject;

class System {
public:
    virtual ~System() = default;
    // Frame order step 2: poll devices and dispatch pointer events.
    virtual void PollInput(World&) {}
    // Step 3, after FixedUpdate: advance by exactly one fixed step and send reports.
    virtual void FixedStep(World&, float /*dt*/) {}
    // Step 6, before LateUpdate: tweens and animators.
    virtual void Animate(World&) {}
    // Step 7.
    virtual void Render(World&) {}
    // Step 8, after queued destructions.
    virtual void EndOfFrame(World&) {}
};

}  // namespace engine
