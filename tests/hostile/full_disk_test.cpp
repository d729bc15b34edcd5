// The game on a full disk: its log is /dev/full, and no file it writes may grow by a byte (a
// file-size limit of 0, which a test can set without a disk of its own). It still plays a level
// to the win; the log says once that it drops its lines, and each save that fails is reported
// as any failed save is, the files from before left as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FullDisk, ALevelIsPlayedToTheWinAndEveryUnsavedChangeIsReported) {
    testsupport::ScratchFolder scratch{"full-disk"};
    const fs::path data = scratch.path() / "data";
    fs::create_directories(data);
    fs::create_symlink("/dev/full", data / "springshot.log");
    // The output goes through a pipe to a shell outside the limit, which writes it down.
    const std::string game = std::string("'") + SPRINGSHOT_BINARY + "'";
    const test::RunResult r =
        test::RunIn(scratch.path(), {"/bin/bash", "-c",
                                     "( trap '' XFSZ; ulimit -f 0; exec " + game +
                                         " --headless --autoplay --levels 1 --seed 3 --data-dir '" +
                                         data.string() + "' ) 2>&1 | cat"});
    ASSERT_EQ(r.exitCode, 0) << r.out;

    // The win, as a levels run reports it.
    std::istringstream lines(r.out);
    bool won = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        won = won || (!e.is_discarded() && e.value("level", 0) == 1 && !e.contains("won"));
    }
    EXPECT_TRUE(won) << r.out;
    EXPECT_EQ(Count(r.out, "springshot.log cannot be written"), 1u) << r.out;
    EXPECT_THAT(r.out, HasSubstr("No space left on device"));
    // The player record's and the skin progress's saves of the win, as any failed save.
    EXPECT_THAT(r.out, HasSubstr("User Preferences: cannot save"));
    EXPECT_THAT(r.out, HasSubstr("Skin progress: cannot save su.dat"));
    for (const char* save : {"userPreferences.dat", "su.dat"})
        EXPECT_FALSE(fs::exists(data / save)) << save;
    // Nothing half-written is left behind.
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
