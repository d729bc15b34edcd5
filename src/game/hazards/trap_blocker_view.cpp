#include "game/hazards/trap_blocker_view.hpp"

#include "engine/core/world.hpp"
#include "engine/tween/shortcuts.hpp"

void Trap_BlockerView::Awake() {
    if (!movablePillar) return;
    namespace tween = engine::tween;
    sequence = tween::Sequence(world());
    sequence.AppendInterval(visibleTime);
    sequence.Append(
        tween::Move(*movablePillar, {0.0f, -moveRange, 0.0f}, movingTime).SetRelative());
    sequence.AppendInterval(hidedTime);
    sequence.Append(tween::Move(*movablePillar, {0.0f, moveRange, 0.0f}, movingTime).SetRelative());
    sequence.SetLoops(-1).SetTarget(this).Paused();
}

void Trap_BlockerView::OnEnable() {
    // Delayed calls need an enabled host, so the start is booked when enabled (on waking, in the
    // same frame).
    if (startScheduled) return;
    startScheduled = true;
    Invoke([this] { StartSequence(); }, initialDelay);
}

void Trap_BlockerView::OnDisable() {
    if (!startDone) startScheduled = false;
}

void Trap_BlockerView::OnDestroy() {
    sequence.Kill();
}

void Trap_BlockerView::StartSequence() {
    startDone = true;
    if (sequence) sequence.Restart();
}
