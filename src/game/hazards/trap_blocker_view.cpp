/*
 * Awake builds the whole cycle once, and enabling only books the delayed start that sets it going.
 */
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
    // With the default times one cycle lasts 2 + 3 + 2 + 3 = 10 seconds; it waits paused until
    // StartSequence restarts it.
    sequence.SetLoops(-1).SetTarget(this).Paused();
}

void Trap_BlockerView::OnEnable() {
    start_.Book(*this, initialDelay, [this] { StartSequence(); });
}

void Trap_BlockerView::OnDisable() {
    start_.Cancelled();
}

void Trap_BlockerView::OnDestroy() {
    sequence.Kill();
}

void Trap_BlockerView::StartSequence() {
    // Marks the start as made, so that a later enable does not book another one and throw the
    // pillar's cycle back to its beginning.
    start_.Done();
    if (sequence) sequence.Restart();
}
