// Whole-program runs that render: offscreen screenshots, and windowed mode without a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "game/progress/player_data.hpp"
#include "game/progress/skin_data.hpp"
#include "game/progress/user_preferences.hpp"
#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

class Rendered : public ::testing::Test {
protected:
    // Runs the game; `dropDisplay` hides every display from it.
    test::RunResult Run(std::vector<std::string> args, bool dropDisplay = false) {
        args.insert(args.begin(), SPRINGSHOT_BINARY);
        test::Process::Options options;
        if (dropDisplay)
            options.env =
                test::Process::Environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        return test::RunIn(dir_, std::move(args), options);
    }
    std::string DataDir() const { return (dir_ / "data").string(); }
    testsupport::ScratchFolder scratch_{"render"};
    const fs::path& dir_ = scratch_.path();
};

TEST_F(Rendered, OffscreenScreenshotOfTheSandbox) {
    const fs::path shot = dir_ / "out" / "sandbox.png";
    fs::create_directories(shot.parent_path());
    const test::RunResult r = Run({"--offscreen", "--scene", "scenes/sandbox.json", "--frames",
                                   "30", "--screenshot", shot.string(), "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    const engine::Image img = engine::Image::Load(shot, error);
    ASSERT_FALSE(img.empty()) << error;
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    // A picture of the scene, not a cleared screen: many distinct colours.
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 97) {
        colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
    }
    EXPECT_GT(colours.size(), 20u);
}

// The menu screens at the two ends of the phone shapes, 9:16 and 9:20, with a record that owns
// the two default skins and two earned ones, lime equipped. Set SPRINGSHOT_KEEP_SCREENSHOTS to a
// folder to keep the pictures.
class MenuScreens : public Rendered {
protected:
    void SetUp() override {
        Rendered::SetUp();
        PlayerData record;
        for (const char* id : {"classic_red", "classic_blue", "lime", "sunset"})
            record.skinsManager.Unlock(SkinData(id));
        record.skinsManager.Equip(SkinData("lime"));
        fs::create_directories(DataDir());
        std::ofstream(fs::path(DataDir()) / "userPreferences.dat", std::ios::binary)
            << UserPreferences::Encode(record, "Hv7nRx2c");
    }
    engine::Image Shoot(const std::string& scene, int w, int h, const std::string& language = "") {
        const std::string name = scene + "_" + std::to_string(w) + "x" + std::to_string(h) +
                                 (language.empty() ? "" : "_" + language);
        const fs::path shot = dir_ / (name + ".png");
        std::vector<std::string> args = {"--offscreen",
                                         "--scene",
                                         "scenes/" + scene + ".json",
                                         "--frames",
                                         "20",
                                         "--window-size",
                                         std::to_string(w) + "x" + std::to_string(h),
                                         "--screenshot",
                                         shot.string(),
                                         "--data-dir",
                                         DataDir()};
        // "xx" is warned about; the clean run asked for below is one without errors then.
        if (!language.empty())
            args.insert(args.end(), {"--language", language, "--log-level", "error"});
        const test::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "") << "a clean run";
        if (const char* keep = std::getenv("SPRINGSHOT_KEEP_SCREENSHOTS"))
            fs::copy_file(shot, fs::path(keep) / (name + ".png"),
                          fs::copy_options::overwrite_existing);
        std::string error;
        engine::Image img = engine::Image::Load(shot, error);
        EXPECT_EQ(img.width, w) << error;
        EXPECT_EQ(img.height, h);
        return img;
    }
    // Pixels of a rectangle given in layout units from the bottom centre (x) and the bottom (y)
    // of a 1080-unit-wide layout, matching `test`.
    static int Count(const engine::Image& img, float cx, float cy, float halfW, float halfH,
                     bool (*test)(const std::uint8_t*)) {
        const float scale = static_cast<float>(img.width) / 1080.0f;
        int n = 0;
        for (int y = static_cast<int>((cy - halfH) * scale); y < (cy + halfH) * scale; ++y) {
            for (int x = static_cast<int>((540 + cx - halfW) * scale);
                 x < (540 + cx + halfW) * scale; ++x) {
                if (test(img.At(x, img.height - 1 - y))) ++n;
            }
        }
        return n;
    }
    static bool Green(const std::uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 140; }
    static bool Bright(const std::uint8_t* p) { return p[0] + p[1] + p[2] > 600; }
    static bool White(const std::uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }
};

TEST_F(MenuScreens, TheMainMenuShowsItsButtonsAboveTheBannerPlaces) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        const engine::Image img = Shoot("MainMenu", w, h);
        if (img.empty()) continue;
        // The play button's green fills its middle, 700 to 920 units from the bottom.
        EXPECT_GT(Count(img, 0, 790, 200, 40, Green), 0.8 * 400 * 80 * w * w / (1080.0 * 1080))
            << w << "x" << h;
        // Nothing but the sky in the strip of the banners below it.
        EXPECT_EQ(Count(img, 0, 400, 500, 200, Green), 0) << w << "x" << h;
    }
}

// The play button's label in each language: words of their own, drawn inside the button; a
// language without a document shows the English one.
TEST_F(MenuScreens, TheMainMenuSpeaksEachLanguage) {
    std::map<std::string, int> label;
    for (const char* language : {"en", "de", "ru", "tr", "xx"}) {
        const engine::Image img = Shoot("MainMenu", 540, 960, language);
        if (img.empty()) continue;
        label[language] = Count(img, 0, 790, 200, 40, White);
        EXPECT_GT(label[language], 200) << language;
        // Nothing of the label spills over the button's rounded ends.
        EXPECT_EQ(Count(img, -270, 790, 12, 40, White) + Count(img, 270, 790, 12, 40, White), 0)
            << language;
    }
    EXPECT_NE(label["de"], label["en"]);
    EXPECT_NE(label["ru"], label["en"]);
    EXPECT_NE(label["tr"], label["en"]);
    EXPECT_EQ(label["xx"], label["en"]);
}

TEST_F(MenuScreens, TheGarageShowsLockedUnlockedAndSelectedTiles) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        const engine::Image img = Shoot("Garage", w, h);
        if (img.empty()) continue;
        // Tile centres of the first row: five cells of 196 units, 12 apart, 986 units up.
        auto frameGreen = [&](int column) {
            const float cx = static_cast<float>(column - 2) * 208.0f;
            // The left and right edges of the tile, where only its frame is drawn.
            return Count(img, cx - 88, 986, 6, 60, Green) + Count(img, cx + 88, 986, 6, 60, Green);
        };
        auto bright = [&](int column) {
            return Count(img, static_cast<float>(column - 2) * 208.0f, 986, 90, 90, Bright);
        };
        EXPECT_GT(frameGreen(2), 50 * w / 1080) << "lime is selected, " << w << "x" << h;
        for (int column : {0, 1, 3, 4})
            EXPECT_EQ(frameGreen(column), 0) << "column " << column << ", " << w << "x" << h;
        // A locked tile lies under a dark cover; an unlocked one shows its light face.
        EXPECT_GT(bright(3), 4 * bright(4) + 100) << w << "x" << h;
    }
}

TEST_F(Rendered, TheUiGalleryDrawsBarsButtonsSpritesTextAndAFadedGroup) {
    const fs::path shot = dir_ / "out" / "ui_gallery.png";
    fs::create_directories(shot.parent_path());
    const std::string scene = std::string(SPRINGSHOT_TEST_SCENES) + "/ui_gallery.json";
    const test::RunResult r = Run({"--offscreen", "--scene", scene, "--frames", "30",
                                   "--screenshot", shot.string(), "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    const engine::Image img = engine::Image::Load(shot, error);
    ASSERT_FALSE(img.empty()) << error;
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    struct Rgb {
        int r, g, b;
    };
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = img.At(x, y);
        return Rgb{p[0], p[1], p[2]};
    };
    const auto near = [](Rgb got, Rgb want) {
        return std::abs(got.r - want.r) <= 6 && std::abs(got.g - want.g) <= 6 &&
               std::abs(got.b - want.b) <= 6;
    };
    const Rgb background{20, 26, 46};
    struct Probe {
        const char* what;
        int x, y;  // pixels from the top-left corner
        Rgb want;
    };
    const Probe probes[] = {
        {"background", 10, 10, background},
        {"filled part of the bar", 100, 120, {26, 217, 51}},
        {"empty part of the bar", 450, 120, {64, 64, 64}},
        {"play button", 155, 305, {230, 51, 51}},
        {"the other button", 155, 450, {51, 102, 242}},
        // White at half opacity over the background: a nested group at 0.5 inside one that
        // fades out over ten minutes, so the run's own seconds hardly show.
        {"faded group", 418, 870, {138, 140, 150}},
        // The gold skin's icon, as the icon renderer draws the toy car: the palette's gold on the
        // body, its black on the roof above it.
        {"sprite: the car's gold body", 480, 249, {255, 216, 55}},
        {"sprite: its black roof, upright above the body", 466, 228, {38, 38, 39}},
        {"sprite: a transparent corner", 400, 180, background},
        {"radial fill, lower-left quarter", 50, 910, {255, 217, 26}},
        {"radial fill, empty lower-right quarter", 111, 915, background},
    };
    for (const Probe& p : probes) {
        const Rgb got = at(p.x, p.y);
        EXPECT_TRUE(near(got, p.want)) << p.what << ": " << got.r << "," << got.g << "," << got.b;
    }
    // Text: light pixels in the rows of the Cyrillic lines and on the play button's label, none
    // in the empty band between the bar and the button (left of the sprite).
    const auto lightPixels = [&](int y0, int y1, int x0, int x1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(lightPixels(690, 750, 27, 513), 300);
    EXPECT_GT(lightPixels(316, 356, 200, 340), 100);
    EXPECT_EQ(lightPixels(160, 280, 0, 380), 0);
}

TEST_F(Rendered, AScreenshotThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "file") << "x";
    const test::RunResult r =
        Run({"--offscreen", "--scene", "scenes/sandbox.json", "--frames", "2", "--screenshot",
             (dir_ / "taken" / "file" / "shot.png").string(), "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot"), std::string::npos) << r.err;
}

// Both output files fail the same way: one error line naming the path, exit 1, and no folder
// made on the way.
TEST_F(Rendered, OutputFilesThatCannotBeWrittenFailTheSameClearWay) {
    const fs::path missing = dir_ / "no" / "such" / "folder";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--trace", "/"},
        {"--trace", dir_.string()},
        {"--trace", (missing / "t.jsonl").string()},
        {"--screenshot", "/"},
        {"--screenshot", (missing / "shot.png").string()},
    };
    for (const auto& [option, path] : cases) {
        std::vector<std::string> args = {"--offscreen", "--scene",    "scenes/sandbox.json",
                                         "--frames",    "2",          option,
                                         path,          "--data-dir", DataDir()};
        const test::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 1) << option << " " << path << ": " << r.err;
        EXPECT_NE(r.err.find("'" + path + "'"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "no")) << option;
    }
}

TEST_F(Rendered, WindowedWithoutADisplaySuggestsTheOtherModes) {
    const test::RunResult r =
        Run({"--scene", "scenes/sandbox.json", "--frames", "1", "--data-dir", DataDir()}, true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--offscreen --frames 600 --screenshot shot.png"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--headless --frames N"), std::string::npos) << r.err;
}

TEST_F(Rendered, RenderingOptionsThatCannotWorkAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--frames", "3", "--screenshot", "x.png"},
        {"--offscreen"},  // would run forever
        {"--headless", "--frames", "1", "--device", "toaster"},
    };
    for (auto args : cases) {
        args.push_back("--data-dir");
        args.push_back(DataDir());
        const test::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
}

TEST_F(Rendered, ALanguageCodeWithoutALanguageIsWarnedAboutAndPlays) {
    const test::RunResult r =
        Run({"--headless", "--frames", "1", "--language", "zz", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("language code \"zz\" names no language"), std::string::npos) << r.err;
}

}  // namespace
