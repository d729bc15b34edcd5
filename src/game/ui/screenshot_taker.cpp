/*
 * Builds a file name from the clock and passes it to the renderer to capture. The path is worked
 * out before the renderer is looked up, so the error logged without one can still name the file.
 */
#include "game/ui/screenshot_taker.hpp"

#include <ctime>

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/render/render_system.hpp"

namespace {

// The conversion goes through whole seconds, so the milliseconds have to be taken from the time
// point separately. localtime_r fills the caller's struct instead of a shared static one.
std::tm LocalTime(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    localtime_r(&s, &out);
    return out;
}

}  // namespace

std::string ScreenshotTaker::ScreenshotPath() const {
    // Calling an empty std::function throws, hence the fallback to the system clock.
    const Clock now = clock ? clock : Clock([] { return std::chrono::system_clock::now(); });
    const std::tm date = LocalTime(now());
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give 2026-12.
    const std::string day =
        fmt::format("{:04}-{:02}-{:02}", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
    const int hour = LocalTime(now()).tm_hour;
    const int minute = LocalTime(now()).tm_min;
    const auto sinceEpoch = now().time_since_epoch();
    const long long millisecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    const std::string folder = engine::Device::Of(world()).persistentDataPath().string();
    return fmt::format("{}/screen_{}_{}_{}_{}.png", folder, day, hour, minute, millisecond);
}

void ScreenshotTaker::TakeScreenshot() {
    const std::string path = ScreenshotPath();
    engine::RenderSystem* renderer = engine::RenderSystem::Of(world());
    if (!renderer) {
        engine::log::Error("cannot save a screenshot to {}: nothing is rendered in this mode",
                           path);
        return;
    }
    renderer->CaptureScreenshot(path);
}
