/*
 * Start orders the turn points and uses up the first; FixedUpdate then measures the way to the
 * watched one and calls GetNextTurn once it is near enough. TurnId is the index in Turns of the
 * watched point.
 */
#include "game/hazards/turn_rotator.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

void TurnRotator::Start() {
    const engine::Vector3 here = transform().position();
    std::vector<TurnPoint*> found = world().FindObjectsOfType<TurnPoint>();
    auto squared = [&here](const TurnPoint* p) {
        const engine::Vector3 d = p->transform().position() - here;
        return glm::dot(d, d);
    };
    // Squared distances sort like real ones, and points equally far away keep the order they were
    // found in.
    std::stable_sort(found.begin(), found.end(), [&](const TurnPoint* a, const TurnPoint* b) {
        return squared(a) < squared(b);
    });
    Turns.assign(found.begin(), found.end());
    if (Turns.empty()) return;
    GetNextTurn();
}

void TurnRotator::GetNextTurn() {
    if (Turns.empty()) return;
    // With three points, the first call applies Turns[0] and watches Turns[1]; the third applies
    // Turns[2] and leaves NextTurn empty, which idles FixedUpdate.
    LastTurn = LastTurn ? NextTurn : Turns.front();
    ++TurnId;
    NextTurn = TurnId < static_cast<int>(Turns.size()) ? Turns[static_cast<size_t>(TurnId)]
                                                       : engine::Ref<TurnPoint>();
    if (TargetToRotate && LastTurn) TargetToRotate->Rotate(LastTurn->TurnAngles, true);
}

void TurnRotator::FixedUpdate() {
    if (!NextTurn) return;
    DistanceLeft = glm::distance(transform().position(), NextTurn->transform().position());
    if (DistanceLeft <= DistanceOffset) GetNextTurn();
}
