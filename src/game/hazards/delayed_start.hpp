#pragma once
// The delayed first start of an endless trap cycle, booked when the trap wakes. Disabling the
// trap before the start cancels the delayed call, so the start is booked again on the next
// enable; once the cycle has started, enabling again changes nothing.
//
//   void OnEnable() override { start_.Book(*this, initialDelay, [this] { StartSequence(); }); }
//   void OnDisable() override { start_.Cancelled(); }
//   void StartSequence() { start_.Done(); ... }

#include <functional>
#include <utility>

#include "engine/core/component.hpp"

class DelayedStart {
public:
    void Book(engine::Behaviour& host, float delay, std::function<void()> start) {
        if (booked_) return;
        booked_ = true;
        host.Invoke(std::move(start), delay);
    }
    void Cancelled() {
        if (!done_) booked_ = false;
    }
    void Done() { done_ = true; }

private:
    bool booked_ = false;
    bool done_ = false;
};
