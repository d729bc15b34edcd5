#pragma once
// Tweens and sequences. A tween changes one value of a target over time with an ease; a sequence
// lays tweens, pauses and callbacks out on one timeline. Both are driven by the world's
// TweenSystem in the Animate step of the frame (see tween_system.hpp); in a world without that
// system they are made but never advance.
//
//   auto seq = tween::Sequence(world);
//   seq.Append(tween::MoveY(transform, 3.0f, 1.0f));     // 0 s .. 1 s
//   seq.AppendInterval(2);                              // 1 s .. 3 s
//   seq.InsertCallback(2.15f, [this] { Strike(); });    // at 2.15 s of every cycle
//   seq.SetLoops(-1);                                   // forever
//
// Handles are cheap shared references: copies name the same tween, and an empty (default) handle
// ignores every call. A tween lives until it is killed, or, with auto-kill (the default), until it
// completes; a handle keeps its state readable but does not keep it running.
//
// Timing. A tween starts counting when it is made (or played, or restarted): a tween made during
// a frame first moves on the next one, so its time is always the clock time since it began. The
// time is kept in double; loop boundaries are placed by subtraction from the elapsed time, so a
// looping timeline does not drift over any number of cycles. A time point (the end of a cycle,
// the start of a step, a callback) counts as reached within the rounding of a float (see
// engine::DelaySeconds), and a callback fires exactly once per cycle, on the frame the timeline
// reaches it.
//
// Targets. Tweens of an object (a transform, a graphic) hold it through a weak handle; once the
// object is destroyed the tween stops silently: no further values, no callbacks. SetTarget links
// any tween or sequence to an object in the same way. In a sequence, a step whose target is gone
// is skipped and the rest of the timeline goes on.
//
// Start values are read once, when a tween first begins (after its delay; for a step of a
// sequence, when the timeline first reaches it); later loops and restarts go back to them, so a
// relative move down and back up ends exactly where it began. Callbacks run in the Animate step;
// one that throws is logged and the tween goes on; one may kill or restart its own tween.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/math/mathf.hpp"
#include "engine/tween/ease.hpp"

namespace engine {
class World;
}

namespace engine::tween {

// Which clock a tween follows: scaled game time, or time that ignores the time scale.
enum class Clock { Game, Real };

namespace detail {

// The shared state of a tween or a sequence.
class TweenCore {
public:
    explicit TweenCore(World* world);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // One cycle, without delay or loops.
    virtual double CycleDuration() const { return duration; }
    // Delay plus every cycle; one cycle for infinite loops.
    double Span() const;
    // Moves to `elapsed` seconds since the start (delay included), running whatever lies between.
    void Goto(double elapsed);
    // Back to the very beginning without callbacks; started tweens put their start value back.
    void Rewind();
    void Kill(bool withCallback);
    bool TargetGone() const { return hasTarget && !target.object(); }
    // Not killed, nor restarted since `run` (a value of `generation`).
    bool Still(long run) const { return !killed && generation == run; }
    double Now() const;

    World* world = nullptr;
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;  // -1: forever
    bool autoKill = true;
    Clock clock = Clock::Game;
    std::string id;
    Ref<Object> target;
    bool hasTarget = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    bool playing = true;
    bool started = false;  // the delay is over and start values are known
    bool complete = false;
    bool killed = false;
    bool nested = false;  // owned by a sequence, which drives it
    double elapsed = 0.0;
    long cycle = 0;
    double lastClock = 0.0;
    long generation = 0;  // counts restarts

protected:
    // Called once, when the delay is first over: read start values.
    virtual void Startup() {}
    // Shows the state at `position` seconds into the current cycle.
    virtual void ApplyAt(double position) = 0;
    // Puts the cycle's content back to its start, ready for the next cycle.
    virtual void RewindContent() {}

private:
    void Finish(long run);
    // Runs a callback; false when it killed or restarted the tween.
    bool Call(const std::function<void()>& fn, long run);
};

// Runs a callback; a throwing callback is logged and the tween goes on.
void Guard(const std::function<void()>& fn);

}  // namespace detail

// Any tween or sequence.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // Resumes a paused tween; the time it was paused does not count.
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start, delay included, and playing. Works on completed tweens that are not
    // killed (see SetAutoKill).
    void Restart(bool includeDelay = true);
    // Jumps to the end of the last loop (not for infinite loops) and runs its callbacks.
    void Complete();
    // Stops it for good; with `complete` it first jumps to its end. OnKill runs.
    void Kill(bool complete = false);

    // Not killed (a completed tween that is not auto-killed is still active).
    bool IsActive() const { return core_ && !core_->killed; }
    bool IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
    bool IsComplete() const { return core_ && core_->complete; }
    // Seconds since the start, delay included.
    double Elapsed() const { return core_ ? core_->elapsed : 0.0; }
    // Loops completed so far.
    long CompletedLoops() const;
    double Duration() const { return core_ ? core_->CycleDuration() : 0.0; }
    const std::string& id() const;

    explicit operator bool() const { return core_ != nullptr; }
    bool operator==(const Tween& other) const { return core_ == other.core_; }
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// The settings every tween shares, returning the handle itself for chaining.
template <class Self>
class TweenOptions : public Tween {
public:
    using Tween::Tween;

    // -1 loops forever; each loop restarts from the beginning.
    Self& SetLoops(int loops) {
        if (core_) core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        return self();
    }
    // Wait before the first loop, in seconds.
    Self& SetDelay(float seconds) {
        if (core_) core_->delay = seconds > 0.0f ? seconds : 0.0;
        return self();
    }
    // With false the tween stays after it completes, to be restarted.
    Self& SetAutoKill(bool autoKill) {
        if (core_) core_->autoKill = autoKill;
        return self();
    }
    Self& SetUpdate(Clock clock);
    // A tag by which a group of tweens is played, restarted, paused or killed.
    Self& SetId(std::string id) {
        if (core_) core_->id = std::move(id);
        return self();
    }
    // Links the tween to an object: it stops silently once the object is destroyed.
    Self& SetTarget(Object* object) {
        if (core_) {
            core_->target = Ref<Object>(object);
            core_->hasTarget = object != nullptr;
        }
        return self();
    }
    Self& OnStart(std::function<void()> fn) { return Set(&detail::TweenCore::onStart, fn); }
    Self& OnUpdate(std::function<void()> fn) { return Set(&detail::TweenCore::onUpdate, fn); }
    Self& OnStepComplete(std::function<void()> fn) {
        return Set(&detail::TweenCore::onStepComplete, fn);
    }
    Self& OnComplete(std::function<void()> fn) { return Set(&detail::TweenCore::onComplete, fn); }
    Self& OnKill(std::function<void()> fn) { return Set(&detail::TweenCore::onKill, fn); }
    // Paused from the start; Play or Restart sets it going.
    Self& Paused() {
        Pause();
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Set(std::function<void()> detail::TweenCore::*slot, std::function<void()>& fn) {
        if (core_) (*core_).*slot = std::move(fn);
        return self();
    }
};

namespace detail {
void ChangeClock(TweenCore& core, Clock clock);
}

template <class Self>
Self& TweenOptions<Self>::SetUpdate(Clock clock) {
    if (core_) detail::ChangeClock(*core_, clock);
    return self();
}

namespace detail {

// The end of a relative tween: the start moved by the offset.
template <class T>
T Offset(const T& start, const T& by) {
    return start + by;
}
template <>
inline Color Offset(const Color& start, const Color& by) {
    return Color{start.r + by.r, start.g + by.g, start.b + by.b, start.a + by.a};
}

// A tween of one value of type T between a start and an end.
template <class T>
class TweenerCore final : public TweenCore {
public:
    using Lerp = T (*)(const T& a, const T& b, float t);
    // Adjusts the end value once the start is known (the shortest way round for rotations).
    using Fix = T (*)(const T& start, const T& end);

    TweenerCore(World* world, std::function<T()> get, std::function<void(const T&)> set, T end,
                float seconds, Lerp lerp, Ease ease)
        : TweenCore(world),
          getter(std::move(get)),
          setter(std::move(set)),
          endValue(end),
          lerp(lerp),
          ease(ease) {
        duration = seconds > 0.0f ? seconds : 0.0;
    }

    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T endValue;
    T start{};
    T end{};
    bool hasFrom = false;
    T from{};
    bool relative = false;
    Lerp lerp;
    Fix fix = nullptr;
    Ease ease;
    float overshoot = kDefaultOvershoot;

protected:
    void Startup() override {
        start = hasFrom ? from : getter();
        end = relative ? Offset(start, endValue) : endValue;
        if (fix) end = fix(start, end);
    }
    void ApplyAt(double position) override {
        if (position <= 0.0) {
            setter(start);
        } else if (position >= duration) {
            setter(end);  // exactly the end value, whatever the curve's rounding
        } else {
            const float e = Evaluate(ease, static_cast<float>(position / duration), overshoot);
            setter(lerp(start, end, e));
        }
    }
    void RewindContent() override {
        if (started) setter(start);
    }
};

// A timeline of nested tweens and callbacks.
class SequenceCore final : public TweenCore {
public:
    using TweenCore::TweenCore;

    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween;  // or else a callback
        std::function<void()> callback;
        bool fired = false;
    };

    void Add(double at, std::shared_ptr<TweenCore> tween, std::function<void()> callback);
    std::vector<Item> items;
    double lastTweenStart = 0.0;

protected:
    void ApplyAt(double position) override;
    void RewindContent() override;
};

}  // namespace detail

// A tween of one value; From and SetRelative read their start when the tween begins.
template <class T>
class Tweener : public TweenOptions<Tweener<T>> {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<detail::TweenerCore<T>> core)
        : TweenOptions<Tweener<T>>(core), typed_(std::move(core)) {}

    // Defaults to the library's default ease (TweenSystem::defaultEase).
    Tweener& SetEase(Ease ease, float overshoot = kDefaultOvershoot) {
        if (typed_) {
            typed_->ease = ease;
            typed_->overshoot = overshoot;
        }
        return *this;
    }
    // Starts from `value` instead of the target's value when the tween begins.
    Tweener& From(const T& value) {
        if (typed_) {
            typed_->hasFrom = true;
            typed_->from = value;
        }
        return *this;
    }
    // The end value is an offset from where the target is when the tween begins.
    Tweener& SetRelative(bool relative = true) {
        if (typed_) typed_->relative = relative;
        return *this;
    }

private:
    std::shared_ptr<detail::TweenerCore<T>> typed_;
};

// A timeline. Build it before it first plays: steps added afterwards are refused. A nested
// tween is driven by the sequence alone (its own delay and loops count inside its slot; an
// infinite loop counts once).
class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(World& world);

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the timeline, before everything added so far, shifting it back.
    Sequence& Prepend(const Tween& tween);
    // At a time from the start of the timeline; the timeline grows to hold it.
    Sequence& Insert(float atSeconds, const Tween& tween);
    // Alongside the tween appended or inserted last.
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

private:
    detail::SequenceCore* seq() const;
    bool Editable(const char* what) const;
    std::shared_ptr<detail::TweenCore> Adopt(const Tween& tween) const;
};

}  // namespace engine::tween
