#pragma once
// Runs one float from `from` to `to` (or back) over `time` seconds of game time, frame by frame,
// handing each value to its `update` listeners; `completed` listeners hear when a run ends. A run
// is a routine of the host component passed to Start: it ends with the host, and then neither
// the last value nor `completed` is raised and `isBusy` stays true. The tween itself must outlive
// its runs (keep it as a member of the host).
//
//   fade.update.Register(this, &Fader::SetAlpha);
//   fade.completed.Register(this, &Fader::OnFaded);
//   fade.Start(*this);

#include <functional>

#include "engine/core/action.hpp"
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "game/foundation/easings.hpp"

class SimpleTween {
public:
    // A callback list that others may join and leave; only the tween raises it.
    template <class... Args>
    class Listeners {
    public:
        template <class C>
        void Register(C* owner, void (C::*fn)(Args...)) {
            action_.Register(owner, fn);
        }
        template <class C>
        void Unregister(C* owner, void (C::*fn)(Args...)) {
            action_.Unregister(owner, fn);
        }
        void Register(void (*fn)(Args...)) { action_.Register(fn); }
        void Unregister(void (*fn)(Args...)) { action_.Unregister(fn); }
        void Register(const void* owner, const void* key, std::function<void(Args...)> fn) {
            action_.Register(owner, key, std::move(fn));
        }
        void Unregister(const void* owner, const void* key) { action_.Unregister(owner, key); }
        size_t count() const { return action_.count(); }

    private:
        friend class SimpleTween;
        void Raise(Args... args) const { action_.Raise(args...); }
        void Clear() { action_ = engine::Action<Args...>(); }
        engine::Action<Args...> action_;
    };

    float time = 0.0f;  // seconds
    float from = 0.0f;
    float to = 0.0f;
    float delay = 0.0f;  // seconds before a forward run
    Easings::Functions easeFunction = Easings::Functions::Linear;
    Listeners<float> update;
    Listeners<> completed;
    bool isBusy = false;

    // Raises `from` at once, then runs forward on `host` after `delay`.
    void Start(engine::Behaviour& host);
    // Raises `to` at once, then runs back on `host` at once (no delay), mirroring the curve's
    // value: an ease-in curve runs back as one minus the ease-in.
    void StartReverse(engine::Behaviour& host);
    // Drops every `update` listener; `completed` listeners stay.
    void ClearUpdateCallbacks() { update.Clear(); }

private:
    engine::Routine Forward(engine::Behaviour* host);
    engine::Routine Reverse(engine::Behaviour* host);
};
