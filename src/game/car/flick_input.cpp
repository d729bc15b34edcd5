/*
 * Turns a touch on the car into a flick measured on a horizontal plane at the car's height. Update
 * works out the pointer's plane point before it looks at the phase of touch 0, so the handlers
 * measure with this frame's point. StretchAction ties the handlers together: TouchStart sets it,
 * Drag and End do nothing without it, and End or disabled input clears it.
 */
#include "game/car/flick_input.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

void FlickInput::Start() {
    mainCam = engine::Camera::main(world());
    plane = engine::Plane(engine::kVectorUp, transform().position());
}

void FlickInput::Update() {
    if (!inputEnabled_) {
        // Whatever aim was under way is dropped: its release flicks nothing.
        MouseHovering = false;
        StretchAction = false;
        return;
    }
    engine::World& w = world();
    engine::Input* input = engine::Input::Of(w);
    if (!input) return;

    if (engine::Camera* cam = mainCam.get()) {
        ray = cam->ScreenPointToRay(input->mousePosition());
        const engine::Vector3 position = transform().position();
        // Rebuilt every frame because the car's position may have changed since the last one.
        plane = engine::Plane(engine::kVectorUp, position);
        float distance = 0.0f;
        if (plane.Raycast(ray, distance)) {
            enter = distance;
            MousePos = ray.GetPoint(distance);
            MousePos.y = position.y;
        }
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(w)) {
            engine::RaycastHit h;
            // The ray reaches only as far as the plane; when the plane was missed, enter still
            // holds its last value.
            if (physics->Raycast(ray.origin, ray.direction, h, enter, InputLayer,
                                 engine::QueryTriggerInteraction::Collide)) {
                hit = h;
                const engine::Collider* c = h.collider.get();
                // Comparing transforms means that a collider on a child object does not count as
                // the car.
                MouseHovering = c && &c->transform() == &transform();
            }
        }
    } else if (!warnedNoCamera_) {
        engine::log::Error("[FlickInput] {} found no main camera; the car cannot be touched",
                           gameObject().name());
        warnedNoCamera_ = true;
    }

    if (input->touchCount() < 1) return;
    switch (input->GetTouch(0).phase) {
        case engine::TouchPhase::Began:
            TouchStart();
            break;
        case engine::TouchPhase::Moved:
            Drag();
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            End();
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

void FlickInput::TouchStart() {
    if (!MouseHovering || StretchAction) return;
    StretchAction = true;
    ClickPosition = MousePos;
    OnInoutStart.Invoke(engine::Vector3{0.0f});
}

void FlickInput::Drag() {
    if (!StretchAction) return;
    OnInputUpdate.Invoke(GetInputDirection());
}

void FlickInput::End() {
    if (!StretchAction) return;
    // Listeners run while StretchAction is still true.
    OnFlick.Invoke(GetInputDirection());
    StretchAction = false;
}

engine::Vector3 FlickInput::GetInputDirection() const {
    // Start minus current, so a pull back shoots ahead: from z = 0 to z = -2 gives +2.
    return GetClampedDirection(ClickPosition - MousePos);
}

engine::Vector3 FlickInput::GetClampedDirection(engine::Vector3 v) const {
    // The angle does not depend on v's length, so a zero v simply gives a zero flick.
    const float a =
        std::clamp(engine::SignedAngle(forward, v, engine::kVectorUp), -maximalAngle, maximalAngle);
    // With a limit of 45, a v of length 2 at 90 degrees comes out at 45, still 2 long; forward
    // must have length 1 for that.
    return engine::RotateAroundUp(forward, a) * glm::length(v);
}
