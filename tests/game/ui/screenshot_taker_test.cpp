// Screenshot names and where the picture goes.

#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/ui/screenshot_taker.hpp"

namespace {

using std::chrono::system_clock;

// Builds a time point from local calendar fields. std::tm counts years from 1900 and months from
// 0, so March 2026 goes in as 126 and 2. It has no room for milliseconds, which are added to the
// finished time point.
system_clock::time_point Local(int year, int month, int day, int hour, int minute, int second,
                               int ms) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving is in force; zero would read a
    // summer date as standard time and could shift the hour.
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
}

class ScreenshotTakerTest : public ::testing::Test {
protected:
    ScreenshotTakerTest() {
        engine::RegisterCoreTypes(registry_);
        registry_.Register<ScreenshotTaker>("ScreenshotTaker");
        world_ = std::make_unique<engine::World>(registry_, engine::Project{});
        engine::Device::Of(*world_).SetPersistentDataPath("/data/springshot");
        taker_ = world_->CreateGameObject("Shots")->AddComponent<ScreenshotTaker>();
    }
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    ScreenshotTaker* taker_;
};

TEST_F(ScreenshotTakerTest, NamesTheFileByDateHourMinuteAndMillisecond) {
    // Second 41 and millisecond 42 differ, so the final 42 in the name can only be the
    // millisecond. The date parts are padded with zeros, the time parts are not.
    taker_->clock = [] { return Local(2026, 3, 7, 9, 5, 41, 42); };
    EXPECT_EQ(taker_->ScreenshotPath(), "/data/springshot/screen_2026-03-07_9_5_42.png");
}

TEST_F(ScreenshotTakerTest, ReadsEachTimePartFromTheClockInTurn) {
    // The clock moves on between reads: across midnight, the date comes from the first read and
    // the hour from the second.
    std::vector<system_clock::time_point> reads = {
        Local(2026, 12, 31, 23, 59, 59, 998), Local(2027, 1, 1, 0, 0, 0, 1),
        Local(2027, 1, 1, 0, 0, 0, 2), Local(2027, 1, 1, 0, 0, 0, 3)};
    size_t next = 0;
    // The index stops at the last entry, so a fifth read would stay inside the vector and show up
    // as a wrong count in `next`.
    taker_->clock = [&] { return reads[std::min(next++, reads.size() - 1)]; };
    const std::string path = taker_->ScreenshotPath();
    EXPECT_EQ(next, 4u);
    // The minute comes from the third read and the millisecond, 3, from the fourth.
    EXPECT_EQ(path, "/data/springshot/screen_2026-12-31_0_0_3.png");
    EXPECT_EQ(path.substr(std::string("/data/springshot/").size()).find('/'), std::string::npos);
}

TEST_F(ScreenshotTakerTest, WithoutARendererItLogsAndWritesNothing) {
    engine::log::Capture capture;
    taker_->TakeScreenshot();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "nothing is rendered"), 1u);
}

}  // namespace
