// The game in a real window on a virtual X display, driven by the mouse as a person drives it:
// from the menu into the garage, a tap on an owned skin, back, play, and the level's car wears
// that skin. Skipped where there is no Xvfb or xdotool.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/image.hpp"
#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Installed(const char* program) {
    return ::access(program, X_OK) == 0;
}

class InAWindow : public ::testing::Test {
protected:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    static constexpr const char* kXdotool = "/usr/bin/xdotool";

    void SetUp() override {
        if (!Installed(kXvfb) || !Installed(kXdotool))
            GTEST_SKIP() << "needs " << kXvfb << " and " << kXdotool;
        // Xvfb picks a free display and writes its number once it takes clients.
        const fs::path number = dir_ / "display.txt";
        ASSERT_TRUE(display_.Start(
            {kXvfb, "-displayfd", "1", "-screen", "0", "800x1100x24", "-nolisten", "tcp"}, number,
            dir_ / "xvfb.err"));
        ASSERT_TRUE(
            Until([&] { return testsupport::Read(number).find('\n') != std::string::npos; }, 20))
            << testsupport::Read(dir_ / "xvfb.err");
        env_ = test::Process::Environment(
            {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
            {"DISPLAY=:" +
             testsupport::Read(number).substr(0, testsupport::Read(number).find('\n'))});
    }

    // Polls `done` every 50 ms for up to `seconds`.
    template <class F>
    static bool Until(F done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }
    // The trace's lines so far, parsed.
    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(testsupport::Read(dir_ / "trace.jsonl"));
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded()) lines.push_back(std::move(j));
        }
        return lines;
    }
    // Trace lines with this event and, when given, this scene or skin.
    int Count(const std::string& event, const std::string& value = "") const {
        int n = 0;
        for (const nlohmann::json& j : Trace()) {
            if (j.value("event", "") != event) continue;
            n += value.empty() || j.value("scene", "") == value || j.value("skin", "") == value;
        }
        return n;
    }
    // Waits until there are `count` such lines.
    bool Traced(const std::string& event, const std::string& value = "", int count = 1,
                double seconds = 60) {
        return Until([&] { return Count(event, value) >= count; }, seconds);
    }
    // Taps until the trace has one more such line, as a person taps again when a screen is
    // still fading in; a few tries.
    bool TapUntil(int x, int y, const std::string& event, const std::string& value) {
        const int before = Count(event, value);
        for (int tries = 0; tries < 8; ++tries) {
            Tap(x, y);
            if (Traced(event, value, before + 1, 4)) return true;
        }
        return false;
    }
    int Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), kXdotool);
        test::Process::Options options;
        options.env = env_;
        return test::Process().Run(args, dir_ / "xdotool.out", dir_ / "xdotool.err", options);
    }
    // A press and a release at a point of the game's window, as a tap of a finger.
    void Tap(int x, int y) {
        ASSERT_EQ(Xdotool({"search", "--sync", "--name", "Springshot", "mousemove", "--window",
                           "%1", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep",
                           "0.15", "mouseup", "1"}),
                  0)
            << testsupport::Read(dir_ / "xdotool.err");
    }
    std::string DataDir() const { return (dir_ / "data").string(); }

    testsupport::ScratchFolder scratch_{"window"};
    const fs::path& dir_ = scratch_.path();
    test::Process display_;
    std::vector<std::string> env_;
};

// Reddish and bluish pixels in a rectangle (top-left origin), shade or no shade.
std::pair<int, int> RedAndBlue(const engine::Image& img, int x0, int y0, int x1, int y1) {
    int red = 0, blue = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = img.At(x, y);
            if (p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2]) ++red;
            if (p[2] > 90 && p[2] > 2 * p[0] && p[2] * 10 > 13 * p[1]) ++blue;
        }
    }
    return {red, blue};
}

TEST_F(InAWindow, TheMouseEquipsASkinInTheGarageAndTheNextLevelsCarWearsIt) {
    // A first start, which owns the default skins and equips one, then the menu in a window.
    ASSERT_EQ(test::Process().Run(
                  {SPRINGSHOT_BINARY, "--headless", "--frames", "30", "--data-dir", DataDir()},
                  dir_ / "first.out", dir_ / "first.err"),
              0)
        << testsupport::Read(dir_ / "first.err");
    test::Process game;
    test::Process::Options options;
    options.env = env_;
    ASSERT_TRUE(
        game.Start({SPRINGSHOT_BINARY, "--scene", "scenes/MainMenu.json", "--window-size",
                    "540x960", "--data-dir", DataDir(), "--trace", (dir_ / "trace.jsonl").string()},
                   dir_ / "game.out", dir_ / "game.err", options));
    ASSERT_TRUE(Traced("SceneLoaded", "scenes/MainMenu.json"))
        << testsupport::Read(dir_ / "game.err");
    // The menu's buttons and the garage's tiles at 540 x 960 window points.
    ASSERT_TRUE(TapUntil(270, 434, "SceneLoaded", "scenes/Garage.json"))  // garage
        << testsupport::Read(dir_ / "game.err");
    // The red car, owned from the start; blue is equipped.
    ASSERT_TRUE(TapUntil(61, 467, "OnSkinEquiped", "classic_red"));
    ASSERT_TRUE(TapUntil(63, 59, "SceneLoaded", "scenes/MainMenu.json"));           // back
    ASSERT_TRUE(TapUntil(270, 548, "SceneLoaded", "scenes/levels/level_01.json"));  // play
    ASSERT_TRUE(Traced("OnCarSpawned"));
    // The game's own screenshot key, into its storage folder, until the level has faded in.
    int red = 0, blue = 0;
    fs::path shot;
    // A screenshot a second until the red car shows; a minute only if the level never fades in.
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (!(red > 1500 && red > 3 * blue) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::vector<fs::path> old;
        for (const auto& e : fs::directory_iterator(DataDir()))
            if (e.path().extension() == ".png") old.push_back(e.path());
        for (const fs::path& p : old)
            fs::remove(p);
        ASSERT_EQ(Xdotool({"search", "--sync", "--name", "Springshot", "windowfocus", "--sync",
                           "%1", "key", "F12"}),
                  0);
        shot.clear();
        ASSERT_TRUE(Until(
            [&] {
                for (const auto& e : fs::directory_iterator(DataDir()))
                    if (e.path().extension() == ".png") shot = e.path();
                return !shot.empty();
            },
            10));
        // Read once the game has written it whole.
        std::string error;
        engine::Image img;
        Until(
            [&] {
                img = engine::Image::Load(shot, error);
                return !img.empty();
            },
            10);
        ASSERT_FALSE(img.empty()) << error;
        // The player's car stands in the bottom middle, the bots beside and ahead of it; it
        // was blue before the tap.
        std::tie(red, blue) = RedAndBlue(img, 150, 600, 300, 770);
    }
    game.Stop();  // SDL turns the signal into a quit
    EXPECT_GT(red, 1500) << shot;
    EXPECT_GT(red, 3 * blue) << shot;

    test::Process saves;
    const int code = saves.Run({SPRINGSHOT_BINARY, "saves", "show", "--data-dir", DataDir()},
                               dir_ / "saves.json", dir_ / "saves.err");
    ASSERT_EQ(code, 0) << testsupport::Read(dir_ / "saves.err");
    const nlohmann::json record = nlohmann::json::parse(testsupport::Read(dir_ / "saves.json"));
    EXPECT_EQ(record["userPreferences"]["skinsManager"]["equipedSkin"], "classic_red");
}

}  // namespace
