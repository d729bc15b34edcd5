/*
 * Drives a float over time with two coroutines that raise a value, wait a frame and add that
 * frame's deltaTime. For from 0, to 10, time 2 and a linear curve, at t = 0.5 Forward raises 2.5
 * and Reverse 7.5.
 */
#include "game/foundation/simple_tween.hpp"

#include "engine/core/world.hpp"

void SimpleTween::Start(engine::Behaviour& host) {
    update.Raise(from);
    host.StartRoutine(Forward(&host));
}

void SimpleTween::StartReverse(engine::Behaviour& host) {
    update.Raise(to);
    host.StartRoutine(Reverse(&host));
}

engine::Routine SimpleTween::Forward(engine::Behaviour* host) {
    isBusy = true;
    float t = 0.0f;
    while (t < delay) {
        co_await engine::NextFrame{};
        t += host->world().time().deltaTime;
    }
    t = 0.0f;
    // A time of zero skips the loop, so t / time never divides by zero.
    while (t < time) {
        const float v = Easings::Interpolate(t / time, easeFunction);
        update.Raise(from + (to - from) * v);
        co_await engine::NextFrame{};
        t += host->world().time().deltaTime;
    }
    // The loop stops before raising a value for t >= time, so the exact end value is raised here.
    update.Raise(to);
    completed.Raise();
    isBusy = false;
}

engine::Routine SimpleTween::Reverse(engine::Behaviour* host) {
    isBusy = true;
    float t = 0.0f;
    while (t < time) {
        const float v = Easings::Interpolate(t / time, easeFunction);
        update.Raise(from + (to - from) * (1.0f - v));
        co_await engine::NextFrame{};
        t += host->world().time().deltaTime;
    }
    update.Raise(from);
    completed.Raise();
    isBusy = false;
}
