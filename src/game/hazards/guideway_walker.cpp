/*
 * Advances a distance along the guideway each physics step and turns it into a position for the
 * body. Start sets the distance and direction from the authored values; FixedUpdate then carries
 * them from step to step, while the public move calls may change the direction in between. The
 * distance, not the body's position, is the state, so a body knocked aside is sent back to the
 * line by the next move.
 */
#include "game/hazards/guideway_walker.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

engine::Vector3 GuidewayWalker::WalkDirection() const {
    if (!guideway) return engine::Vector3(0.0f);
    const float step = world().time().fixedDeltaTime * speed * static_cast<float>(moveDirection);
    const engine::Vector3 from = guideway->GetPointAtDistance(distTraveled);
    // Heading outwards at an end, both lookups give the same point; the length is then zero and
    // must not be divided by.
    const engine::Vector3 to = guideway->GetPointAtDistance(distTraveled + step);
    const engine::Vector3 d = to - from;
    const float length = glm::length(d);
    return length > 0.0f ? d / length : engine::Vector3(0.0f);
}

void GuidewayWalker::SetInitialState() {
    if (guideway) {
        UpdateStartPosition();
        distTraveled = guideway->MaxDistance() * startPosition;
    }
    moveDirection = static_cast<int>(startMoveDirection);
}

void GuidewayWalker::UpdateStartPosition() {
    if (!guideway) return;
    transform().SetPosition(guideway->GetPointAtDistance(startPosition * guideway->MaxDistance()));
}

void GuidewayWalker::Awake() {
    body = GetComponent<engine::Rigidbody>();
}

void GuidewayWalker::Start() {
    SetInitialState();
}

void GuidewayWalker::FixedUpdate() {
    if (moveDirection == 0 || !guideway) return;
    const float dt = world().time().fixedDeltaTime;
    const float max = guideway->MaxDistance();

    float d;
    if (moveSmoothing) {
        const float target = moveDirection == 1 ? max : 0.0f;
        d = engine::SmoothDamp(distTraveled, target, smoothingVelocity, smoothTime, dt, speed);
    } else {
        d = distTraveled + speed * dt * static_cast<float>(moveDirection);
    }
    distTraveled = d;

    switch (moveType) {
        case WalkerMoveType::Loop:
            // The overshoot is dropped: with a length of 7, a step to 7.05 continues from 0, not
            // from 0.05.
            if (d >= max - epsilon) {
                d = 0.0f;
            } else if (d <= epsilon) {
                d = max;
            }
            break;
        case WalkerMoveType::Reverse:
            if (d >= max - epsilon || d <= epsilon) {
                moveDirection = -moveDirection;
                d = std::clamp(d, 0.0f, max);
            }
            break;
        case WalkerMoveType::OneShot:
            // The direction stays set at the end, so later steps hold the body there and still
            // raise WalkerMoved.
            d = std::clamp(d, 0.0f, max);
            break;
    }
    distTraveled = d;

    if (body) body->MovePosition(guideway->GetPointAtDistance(d));
    WalkerMoved.Invoke();
}
