/*
 * Moves tweens and sequences along their timelines and runs their callbacks. Goto does the central
 * work: it turns elapsed time into a cycle and a position, closes each cycle passed on the way,
 * then has ApplyAt show the result. A sequence's ApplyAt calls Goto on its steps, so nested
 * timelines follow the same path. Callbacks can kill or restart the tween in the middle of a step,
 * so the code compares `generation` and `killed` after them before going on. The handles check for
 * an empty or killed core and then act on this shared state.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_system.hpp"

namespace engine::tween {

namespace detail {

namespace {

// A time point written as a float counts as reached within a float's rounding.
bool Reached(double time, double mark) {
    // The margin is relative to the mark: 0.6f is about 0.60000002 as a double, yet a clock at 0.6
    // counts as having reached it.
    return time >= mark * (1.0 - 1.2e-7);
}

// Beyond this many whole cycles in one step (a tiny cycle, a huge step) the ones between are
// skipped rather than run one by one.
constexpr long kMaxCyclesPerStep = 10000;

}  // namespace

void Guard(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        log::Error("A tween callback failed: {}", e.what());
    } catch (...) {
        log::Error("A tween callback failed");
    }
}

TweenCore::TweenCore(World* w) : world(w) {
    if (TweenSystem* system = world ? world->GetSystem<TweenSystem>() : nullptr) {
        autoKill = system->defaultAutoKill;
    }
    lastClock = Now();
}

double TweenCore::Now() const {
    if (!world) return 0.0;
    return clock == Clock::Game ? world->time().time : world->time().unscaledTime;
}

double TweenCore::Span() const {
    // A delay of 0.5 s and three cycles of 2 s give 6.5 s.
    return delay + CycleDuration() * std::max(loops, 1);
}

bool TweenCore::Call(const std::function<void()>& fn, long run) {
    Guard(fn);
    return Still(run);
}

void TweenCore::Goto(double to) {
    if (killed || complete) return;
    if (TargetGone()) {
        killed = true;  // silently: the target is gone
        return;
    }
    elapsed = to;
    if (!Reached(to, delay)) return;
    // A callback may kill or restart the tween; then this step stops where it is.
    const long run = generation;
    if (!started) {
        // Rewind doesn't clear this flag, so start values are read, and onStart runs, once however
        // often the tween restarts.
        started = true;
        Startup();
        if (!Call(onStart, run)) return;
    }
    const double dur = CycleDuration();
    if (dur <= 0.0) {
        ApplyAt(0.0);
        if (!Still(run) || !Call(onUpdate, run)) return;
        Finish(run);
        return;
    }
    const double t = std::max(0.0, to - delay);
    long k = static_cast<long>(std::floor(t / dur));
    double position = t - static_cast<double>(k) * dur;
    // The end of a cycle is (k + 1) whole cycles from the start: reached within the rounding of
    // that total, which is what a float duration times the loops differs by.
    if (Reached(t, static_cast<double>(k + 1) * dur)) {
        // With cycles of 2 s, t = 5 gives k = 2 and position 1. At t = 5.9999999 the third cycle
        // counts as over: k becomes 3, and the slightly negative remainder is raised to 0.
        ++k;
        position = std::max(0.0, t - static_cast<double>(k) * dur);
    }
    bool finishing = false;
    if (loops >= 0 && k >= loops) {
        // The last cycle is held at its end instead of wrapping to the start of another: three
        // loops of 2 s at t = 6 give cycle 2, position 2.
        k = loops - 1;
        position = dur;
        finishing = true;
    }
    if (k - cycle > kMaxCyclesPerStep) cycle = k - 1;
    while (cycle < k) {
        // The end of a passed cycle is shown before it is counted, so a sequence still runs its
        // remaining steps on a long frame. Content is rewound only after onStepComplete, which
        // therefore sees the end state and the new count.
        ApplyAt(dur);
        if (!Still(run)) return;
        ++cycle;
        if (!Call(onStepComplete, run)) return;
        RewindContent();
        if (!Still(run)) return;
    }
    ApplyAt(position);
    if (!Still(run) || !Call(onUpdate, run)) return;
    if (finishing) Finish(run);
}

void TweenCore::Finish(long run) {
    // Set before the callbacks, so a Goto from inside them does nothing, while a Restart clears it
    // and makes Call return false.
    complete = true;
    if (!Call(onStepComplete, run)) return;
    if (!Call(onComplete, run)) return;  // restarted from its own OnComplete: it plays on
    // A nested tween stays alive, as the sequence must rewind it for the next cycle.
    if (autoKill && !nested) Kill(true);
}

void TweenCore::Rewind() {
    // Tells a Goto still running further up the stack to stop, since its `run` no longer matches.
    ++generation;
    elapsed = 0.0;
    cycle = 0;
    complete = false;
    RewindContent();
}

void TweenCore::Kill(bool withCallback) {
    if (killed) return;
    // Set before onKill runs, so a Kill from inside that callback returns at once.
    killed = true;
    if (withCallback) Guard(onKill);
}

void ChangeClock(TweenCore& core, Clock clock) {
    core.clock = clock;
    // The two clocks read differently, so the reference time has to be taken again from the new
    // one.
    core.lastClock = core.Now();
}

// ---- sequence

void SequenceCore::Add(double at, std::shared_ptr<TweenCore> tween,
                       std::function<void()> callback) {
    Item item;
    item.start = std::max(0.0, at);
    // The span is read before the pointer is moved away, and again by no later step here: delay
    // and loops should be set before the tween is added, or the timeline's length won't include
    // them.
    const double end = item.start + (tween ? tween->Span() : 0.0);
    item.tween = std::move(tween);
    item.callback = std::move(callback);
    // Kept in time order; equal times keep the order they were added in.
    auto it = std::upper_bound(items.begin(), items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    items.insert(it, std::move(item));
    duration = std::max(duration, end);
}

void SequenceCore::ApplyAt(double position) {
    const long run = generation;
    for (size_t i = 0; i < items.size() && Still(run); ++i) {
        Item& item = items[i];
        if (!Reached(position, item.start)) break;
        if (item.tween) {
            TweenCore& t = *item.tween;
            if (t.killed || t.complete) continue;
            if (t.TargetGone()) {
                t.killed = true;
                continue;
            }
            // Limiting the time to the step's span lands it exactly on its end: a 2 s step
            // starting at 1 gets 2, not 2.5, when the timeline is at 3.5.
            t.Goto(std::min(std::max(0.0, position - item.start), t.Span()));
        } else if (!item.fired) {
            // Marked before the call, because a callback that restarts the sequence clears the
            // flag, and marking afterwards would undo that.
            item.fired = true;
            Guard(item.callback);
        }
    }
}

void SequenceCore::RewindContent() {
    // Latest first, so that what the earliest steps start from is what remains.
    for (size_t i = items.size(); i-- > 0;) {
        // After a move from 0 to 3 and another from 3 to 5, the second puts back 3, then the first
        // 0. Steps that never started write nothing.
        Item& item = items[i];
        item.fired = false;
        if (item.tween && !item.tween->killed) item.tween->Rewind();
    }
}

}  // namespace detail

// ---- handles

void Tween::Play() {
    if (!IsActive() || core_->nested || core_->playing) return;
    core_->playing = true;
    core_->lastClock = core_->Now();
}

void Tween::Pause() {
    if (IsActive()) core_->playing = false;
}

void Tween::TogglePause() {
    if (!IsActive()) return;
    if (core_->playing) {
        Pause();
    } else {
        Play();
    }
}

void Tween::Restart(bool includeDelay) {
    if (!IsActive() || core_->nested) return;
    core_->Rewind();
    core_->playing = true;
    core_->lastClock = core_->Now();
    // Jumps over the delay and runs the first step at once, callbacks included.
    if (!includeDelay && core_->delay > 0.0) core_->Goto(core_->delay);
}

void Tween::Complete() {
    if (!IsActive() || core_->nested || core_->loops < 0) return;
    core_->Goto(core_->Span());
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    // Completing may already auto-kill the tween; the Kill below then returns early, so onKill
    // runs once.
    if (complete) Complete();
    core_->Kill(true);
}

long Tween::CompletedLoops() const {
    if (!core_) return 0;
    // Finishing leaves `cycle` at the last loop's index, one short of the total.
    return core_->complete ? std::max(core_->loops, 1) : core_->cycle;
}

const std::string& Tween::id() const {
    static const std::string kNone;
    return core_ ? core_->id : kNone;
}

// ---- sequence building

Sequence::Sequence(World& world)
    : TweenOptions<Sequence>(std::make_shared<detail::SequenceCore>(&world)) {
    if (TweenSystem* system = SystemOf(world)) system->Add(core_);
}

detail::SequenceCore* Sequence::seq() const {
    return static_cast<detail::SequenceCore*>(core_.get());
}

bool Sequence::Editable(const char* what) const {
    if (!core_ || core_->killed) return false;
    // Elapsed time also counts during the delay, so a sequence waiting to start is refused too.
    if (core_->started || core_->elapsed > 0.0) {
        log::Error("A sequence that has begun can't take more steps ({})", what);
        return false;
    }
    return true;
}

std::shared_ptr<detail::TweenCore> Sequence::Adopt(const Tween& tween) const {
    const auto& core = tween.core();
    if (!core || core->killed) return nullptr;
    if (core == core_) {
        log::Error("A sequence can't hold itself");
        return nullptr;
    }
    if (core->nested) {
        log::Error("A tween can be in one sequence only");
        return nullptr;
    }
    if (core->started) {
        log::Error("A tween that has begun can't join a sequence");
        return nullptr;
    }
    if (core->loops < 0) {
        log::Warning("An endless tween in a sequence plays one loop");
        // Left endless, the step would wrap to its start value at the end of its slot and never
        // complete.
        core->loops = 1;
    }
    core->nested = true;
    core->playing = true;
    return core;
}

Sequence& Sequence::Append(const Tween& tween) {
    // Checked before Adopt, which marks the tween as nested; a refused step leaves the tween
    // untouched.
    if (!Editable("Append")) return *this;
    if (auto core = Adopt(tween)) {
        const double at = seq()->duration;
        seq()->lastTweenStart = at;
        seq()->Add(at, std::move(core), nullptr);
    }
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (!Editable("Prepend")) return *this;
    if (auto core = Adopt(tween)) {
        const double span = core->Span();
        for (auto& item : seq()->items)
            item.start += span;
        // A 1 s tween put before a 3 s timeline moves every item back by 1 s and makes the total 4
        // s.
        seq()->duration += span;
        seq()->lastTweenStart = 0.0;
        seq()->Add(0.0, std::move(core), nullptr);
    }
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (!Editable("Insert")) return *this;
    if (auto core = Adopt(tween)) {
        seq()->lastTweenStart = std::max(0.0f, atSeconds);
        seq()->Add(atSeconds, std::move(core), nullptr);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (!Editable("Join")) return *this;
    if (auto core = Adopt(tween)) seq()->Add(seq()->lastTweenStart, std::move(core), nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!Editable("AppendInterval")) return *this;
    if (seconds > 0.0f) seq()->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!Editable("PrependInterval") || seconds <= 0.0f) return *this;
    for (auto& item : seq()->items)
        item.start += seconds;
    seq()->duration += seconds;
    // Shifted with the items, so a later Join still lines up with the same tween.
    seq()->lastTweenStart += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (!Editable("AppendCallback")) return *this;
    // `lastTweenStart` is left alone, so a Join after a callback still pairs with the tween before
    // it.
    seq()->Add(seq()->duration, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (!Editable("InsertCallback")) return *this;
    seq()->Add(atSeconds, nullptr, std::move(fn));
    return *this;
}

}  // namespace engine::tween
