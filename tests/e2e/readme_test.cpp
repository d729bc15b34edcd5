// The README's commands typed as they stand: the program is where the README says, every
// whole example in it runs, and the command that the no-display message offers works.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "build/springshot";

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

class Readme : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_ / "home"); }

    struct Result {
        int exitCode = -1;
        std::string err;
    };
    // Runs `words` in the test's folder, the first word being the program; saves go under the
    // test's folder, and `display` false hides every display.
    Result Run(std::vector<std::string> words, bool display = true) {
        std::vector<std::string> drop = {"XDG_DATA_HOME"};
        if (!display) drop.insert(drop.end(), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        test::Process::Options options;
        options.env =
            test::Process::Environment(drop, {"XDG_DATA_HOME=" + (dir_ / "home").string()});
        options.dir = dir_.string();
        const fs::path err = dir_ / "stderr.txt";
        Result r;
        r.exitCode = test::Process().Run(std::move(words), "/dev/null", err, options);
        r.err = testsupport::Read(err);
        return r;
    }
    // The README's program name stands for the one built here.
    static std::vector<std::string> Command(const std::string& line) {
        std::vector<std::string> words = Words(line);
        if (!words.empty() && words[0] == kProgram) words[0] = SPRINGSHOT_BINARY;
        return words;
    }

    testsupport::ScratchFolder scratch_{"readme"};
    const fs::path& dir_ = scratch_.path();
};

TEST_F(Readme, TheProgramIsWhereTheReadmeSaysItIs) {
    EXPECT_EQ(fs::path(SPRINGSHOT_BINARY), fs::path(SPRINGSHOT_BUILD_DIR) / "springshot");
    EXPECT_NE(testsupport::Read(fs::path(SPRINGSHOT_SOURCE_DIR) / "README.md")
                  .find("The game itself is `" + std::string(kProgram) + "`"),
              std::string::npos);
}

// Every example in backticks or on an indented line that is a whole command (no placeholders).
TEST_F(Readme, ItsWholeExamplesRunAsWritten) {
    const std::string readme = testsupport::Read(fs::path(SPRINGSHOT_SOURCE_DIR) / "README.md");
    const std::regex example("(?:`|\\n {4})(build/springshot[^`\\n]*)");
    std::set<std::string> commands;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), example);
         it != std::sregex_iterator(); ++it) {
        const std::string line = (*it)[1];
        // The program's name alone, or a synopsis with placeholders, is no example.
        if (Words(line).size() < 2) continue;
        if (std::regex_search(line, std::regex("[\\[\\]|]|\\b[A-Z]{1,}\\b"))) continue;
        commands.insert(line);
    }
    EXPECT_GE(commands.size(), 3u);
    for (const std::string& line : commands) {
        const Result r = Run(Command(line));
        EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.err;
    }
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
}

// The command line block lists every flag the program takes, each once, and no other: the
// flags of `--help` (the game's own, not its subcommands').
TEST_F(Readme, TheCommandLineBlockListsEachFlagOnceAsTheProgramTakesThem) {
    const std::string readme = testsupport::Read(fs::path(SPRINGSHOT_SOURCE_DIR) / "README.md");
    const size_t start = readme.find("\n    " + std::string(kProgram) + " [");
    ASSERT_NE(start, std::string::npos) << "the synopsis";
    // The synopsis runs on over its lines indented further than the program's name.
    std::string block;
    std::istringstream lines(readme.substr(start + 1));
    for (std::string line; std::getline(lines, line);) {
        if (!block.empty() && line.rfind("           ", 0) != 0) break;
        block += line + "\n";
    }
    const std::regex flag("--[a-z][a-z-]*");
    std::multiset<std::string> listed;
    for (auto it = std::sregex_iterator(block.begin(), block.end(), flag);
         it != std::sregex_iterator(); ++it)
        listed.insert(it->str());
    for (const std::string& f : std::set<std::string>(listed.begin(), listed.end()))
        EXPECT_EQ(listed.count(f), 1u) << f << " is listed more than once";

    const fs::path out = dir_ / "help.txt";
    ASSERT_EQ(test::Process().Run({SPRINGSHOT_BINARY, "--help"}, out.string(),
                                  (dir_ / "err.txt").string()),
              0);
    const std::string help = testsupport::Read(out);
    const std::string options = help.substr(0, help.find("Subcommands:"));
    std::set<std::string> taken;
    for (auto it = std::sregex_iterator(options.begin(), options.end(), flag);
         it != std::sregex_iterator(); ++it)
        taken.insert(it->str());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), taken) << block << help;
}

TEST_F(Readme, WithoutADisplayTheMessageGivesACommandThatWorks) {
    const Result r = Run({SPRINGSHOT_BINARY, "--frames", "1"}, false);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    std::istringstream lines(r.err);
    std::string offered;
    for (std::string line; std::getline(lines, line);)
        if (line.find("--offscreen --frames 600 --screenshot shot.png") != std::string::npos)
            offered = line;
    ASSERT_FALSE(offered.empty()) << r.err;
    EXPECT_EQ(Words(offered)[0], SPRINGSHOT_BINARY);  // a path that can be typed anywhere
    const Result offscreen = Run(Words(offered), false);
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err;
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));
}

}  // namespace
