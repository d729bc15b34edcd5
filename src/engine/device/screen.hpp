#pragma once
// The screen the game draws on, in pixels (the GL drawable, not the window's points), and how
// long it may stay lit without a touch. Headless runs keep the device profile's size.

#include "engine/core/world.hpp"

namespace engine {

enum class SleepTimeout { SystemSetting, NeverSleep };

class Screen {
public:
    // The world's screen (made on first use, 540 x 960 until a window or profile says otherwise).
    static Screen& Of(World& world) { return world.Service<Screen>(); }

    int width() const { return width_; }
    int height() const { return height_; }
    // Sizes below one pixel are taken as one: a minimised window must not divide by zero.
    void SetSize(int width, int height);
    float dpi() const { return dpi_; }
    void SetDpi(float dpi) { dpi_ = dpi; }

    SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(SleepTimeout t) { sleepTimeout_ = t; }

private:
    int width_ = 540;
    int height_ = 960;
    float dpi_ = 96.0f;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
};

}  // namespace engine
