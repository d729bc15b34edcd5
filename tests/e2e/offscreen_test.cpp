// Whole-program runs that render: offscreen screenshots, and windowed mode without a display.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/image.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string err;
};

class Rendered : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("springshot-render-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game; `dropDisplay` hides every display from it.
    RunResult Run(std::vector<std::string> args, bool dropDisplay = false) {
        args.insert(args.begin(), SPRINGSHOT_BINARY);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (dropDisplay &&
                (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                 v.rfind("SDL_VIDEODRIVER=", 0) == 0)) {
                continue;
            }
            env.push_back(v);
        }
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const fs::path err = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        RunResult r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        r.err = s.str();
        return r;
    }
    std::string DataDir() const { return (dir_ / "data").string(); }
    fs::path dir_;
};

TEST_F(Rendered, OffscreenScreenshotOfTheSandbox) {
    const fs::path shot = dir_ / "out" / "sandbox.png";
    const RunResult r = Run({"--offscreen", "--scene", "scenes/sandbox.json", "--frames", "30",
                             "--screenshot", shot.string(), "--data-dir", DataDir()});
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

TEST_F(Rendered, AScreenshotThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "file") << "x";
    const RunResult r =
        Run({"--offscreen", "--scene", "scenes/sandbox.json", "--frames", "2", "--screenshot",
             (dir_ / "taken" / "file" / "shot.png").string(), "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot"), std::string::npos) << r.err;
}

TEST_F(Rendered, WindowedWithoutADisplaySuggestsTheOtherModes) {
    const RunResult r =
        Run({"--scene", "scenes/sandbox.json", "--frames", "1", "--data-dir", DataDir()}, true);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--offscreen or --headless"), std::string::npos) << r.err;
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
        const RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
}

TEST_F(Rendered, AnUnknownLanguageCodeIsRefused) {
    const RunResult r =
        Run({"--headless", "--frames", "1", "--language", "zz", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown language code \"zz\""), std::string::npos) << r.err;
}

}  // namespace
