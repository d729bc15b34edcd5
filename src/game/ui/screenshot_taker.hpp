#pragma once
// Saves a picture of the screen into the app's storage folder, for a button or a debug key.
// Names read "screen_2026-12-23_9_5_42.png": the date as year-month-day (never a path
// separator), then the hour, the minute and the millisecond of the current second (0 to 999, not
// padded), each read from the clock in turn.

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"

class ScreenshotTaker : public engine::Behaviour {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The local wall clock unless a test sets another.
    Clock clock;

    // Where a screenshot taken now goes: the storage folder, then "/screen_" and the time parts.
    std::string ScreenshotPath() const;
    void TakeScreenshot();

    template <class V>
    void Reflect(V& v) {
        v.Operation("TakeScreenshot", &ScreenshotTaker::TakeScreenshot);
    }
};
