#include "game/bots/ai_input.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/bots/bot_tuning.hpp"
#include "game/foundation/list_extension.hpp"

namespace {

// Bots differ in rhythm by up to a fifth either way.
constexpr float kRhythmMin = 0.8f;
constexpr float kRhythmMax = 1.2f;

// The zero vector stays zero instead of turning into NaN.
engine::Vector3 SafeNormalize(const engine::Vector3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : engine::Vector3{0.0f};
}

}  // namespace

void AIInput::Start() {
    FlickingTime *= engine::Random::Range(kRhythmMin, kRhythmMax);
    FlickingDelay *= engine::Random::Range(kRhythmMin, kRhythmMax);
    if (!carController)
        engine::log::Warning("bot '{}' has no car controller; it will never flick",
                             gameObject().name());
}

void AIInput::SetPath(engine::TrackPath* newPath) {
    if (!newPath)
        newPath = ListExtension::GetRandom(world().FindObjectsOfType<engine::TrackPath>());
    TrackPath = newPath;
    // The race controller sets the path before the bot starts, so the rhythm factors of Start
    // vary the path's own pace.
    if (const BotTuning* tuning =
            newPath ? newPath->gameObject().GetComponent<BotTuning>() : nullptr) {
        FlickingTime = tuning->FlickingTime;
        FlickingDelay = tuning->FlickingDelay;
        MoveDelay = tuning->MoveDelay;
        ErrorVector = tuning->ErrorVector;
    }
    // One moving routine per bot: a second path replaces the first one's walk.
    StopRoutine(movingRoutine);
    movingRoutine = StartRoutine(MovingRoutine());
}

void AIInput::ResetInput() {
    TargetIndex = 0;
    StopRoutine(movingRoutine);
    movingRoutine = StartRoutine(MovingRoutine());
}

int AIInput::PathPointCount() const {
    const engine::TrackPath* path = TrackPath.get();
    return path ? static_cast<int>(path->NumPoints()) : 0;
}

engine::Routine AIInput::MovingRoutine() {
    // A bot whose line ran out short of the finish (it fell behind its aim, or was pushed back)
    // goes on aiming at the line's end: before, it stood there for the rest of the race.
    while (TargetIndex < PathPointCount() || (PathPointCount() > 0 && !HasFinished())) {
        const bool again = TargetIndex >= PathPointCount();
        // A bot, like the player, drives only once the race lets it: not before the countdown.
        co_await engine::WaitUntil{[this] {
            const CarController* car = carController.get();
            return car && car->HasControl() && car->CanFlick();
        }};
        // The first target of a run goes at once; later ones leave time to aim, hold and travel.
        if (TargetIndex != 0 || again)
            co_await engine::WaitForSeconds{FlickingTime + FlickingDelay + MoveDelay};
        if (again) TargetIndex = PathPointCount() - 1;
        JumpToNextPoint();
    }
}

bool AIInput::HasFinished() const {
    const CarController* car = carController.get();
    return !car || car->finished;
}

void AIInput::JumpToNextPoint() {
    CurrentPos = transform().position();
    JumpToPoint();
}

void AIInput::JumpToPoint() {
    const engine::TrackPath* path = TrackPath.get();
    while (!Flicking && path && TargetIndex < PathPointCount()) {
        const engine::Vector3 point = path->GetPoint(static_cast<size_t>(TargetIndex));
        // Everything is measured in the horizontal plane through the car.
        TargetPoint = engine::Vector3{point.x, CurrentPos.y, point.z};
        const float distance = glm::distance(CurrentPos, TargetPoint);
        // Tracks run along +z: a point level with the car is still ahead.
        const bool behind = TargetPoint.z < transform().position().z;
        if (distance < kMinTargetDistance || AngleInputError > kNoFlickError || behind) {
            ++TargetIndex;
            continue;
        }
        TargetPoint.x += engine::Random::Range(-ErrorVector.x, ErrorVector.x);
        TargetPoint.z += engine::Random::Range(-ErrorVector.z, ErrorVector.z);
        PushDirection = SafeNormalize(TargetPoint - CurrentPos);
        // The strength follows the true distance, not the one with the error.
        PushForce = std::clamp(distance / kFullForceDistance, 0.0f, 1.0f);
        FlickAI();
        ++TargetIndex;
        return;
    }
}

void AIInput::FlickAI() {
    StartRoutine(FlickingRoutine(SafeNormalize(PushDirection) * PushForce));
}

engine::Routine AIInput::FlickingRoutine(engine::Vector3 push) {
    // While the car's input is off, aiming waits one frame; the flag is not looked at again.
    if (!inputEnabled_) co_await engine::NextFrame{};
    Flicking = true;
    if (CarController* car = carController.get()) car->OnInputStart();
    float elapsed = 0.0f;
    while (elapsed <= FlickingTime) {
        // With no aiming time the aim is full at once.
        const float fraction =
            FlickingTime > 0.0f ? std::clamp(elapsed / FlickingTime, 0.0f, 1.0f) : 1.0f;
        if (CarController* car = carController.get()) car->OnInputUpdate(push * fraction);
        elapsed += world().time().delta();
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForSeconds{FlickingDelay};
    if (CarController* car = carController.get()) car->OnFlick(push);
    Flicking = false;
}
