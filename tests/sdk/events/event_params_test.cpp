// How events are written to the SDK files: keys in order, each value in its own type.

#include "sdk/events/event_params.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "sdk/events/event_file.hpp"

namespace {

// Pins the exact JSON text of event parameters and how an event file stores it. The value cases
// put one value under the key "v" and compare the whole dump; the order test goes on to a
// RecordedEvent, the unit that EventFile appends as one line. The file tests work in their own
// temp folders, cleared before use and removed at the end, and read back text, sizes and the
// number of files.
struct ValueCase {
    const char* name;
    sdk::ParamValue value;
    // The raw JSON expected after the colon, so text values carry their own quotes.
    const char* written;
};

class ParamValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ParamValueTest, IsWrittenInItsType) {
    const ValueCase& c = GetParam();
    const sdk::EventParams params{{"v", c.value}};
    EXPECT_EQ(params.ToJson().dump(), std::string("{\"v\":") + c.written + "}");
}

// 12.0f and the integer 12 are equal as numbers yet must be written differently. 0.1f must not be
// widened to a double on the way, which would print as 0.10000000149011612.
INSTANTIATE_TEST_SUITE_P(Cases, ParamValueTest,
                         ::testing::Values(ValueCase{"WholeFloatKeepsItsPoint", 12.0f, "12.0"},
                                           ValueCase{"FloatShortestForm", 0.1f, "0.1"},
                                           ValueCase{"NegativeFloat", -2.5f, "-2.5"},
                                           ValueCase{"Int", std::int32_t{12}, "12"},
                                           ValueCase{"NegativeInt", std::int32_t{-7}, "-7"},
                                           ValueCase{"Bool", true, "true"},
                                           ValueCase{"Text", std::string("level_3"), "\"level_3\""},
                                           ValueCase{"TextIsEscaped", std::string("a\"b"),
                                                     "\"a\\\"b\""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventParamsTest, KeysKeepTheOrderTheyWereAddedIn) {
    sdk::EventParams params;
    // The keys are deliberately out of alphabetical order: a sorting JSON object would give a, m,
    // z.
    params.Add("z", 1).Add("a", "text").Add("m", false);
    EXPECT_EQ(params.ToJson().dump(), R"({"z":1,"a":"text","m":false})");
    const sdk::RecordedEvent event{"level_start", params};
    EXPECT_EQ(event.ToJson().dump(),
              R"({"name":"level_start","params":{"z":1,"a":"text","m":false}})");
}

TEST(EventFileTest, AppendsLinesAndLogsAFileThatCannotBeWrittenOnce) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("springshot_events_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    sdk::EventFile file("events.jsonl");
    const sdk::RecordedEvent a{"a", {{"n", std::int32_t{1}}}};
    const sdk::RecordedEvent b{"b", {}};
    // The folder does not exist at this point, so Append has to make it.
    EXPECT_TRUE(file.Append(folder, {a}));
    EXPECT_TRUE(file.Append(folder, {b}));
    std::ifstream in(folder / "events.jsonl");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"name\":\"a\",\"params\":{\"n\":1}}\n{\"name\":\"b\",\"params\":{}}\n");

    // A folder where the file should be: every append fails, the first one says so.
    sdk::EventFile blocked("blocked");
    // A directory with the file's name makes opening it for writing fail.
    std::filesystem::create_directories(folder / "blocked");
    engine::log::Capture log;
    EXPECT_FALSE(blocked.Append(folder, {a}));
    EXPECT_FALSE(blocked.Append(folder, {b}));
    // Two appends failed but only one error names the path, so a lasting fault does not flood the
    // log.
    EXPECT_EQ(log.Count(engine::log::Level::Error, (folder / "blocked").string()), 1u);
    std::filesystem::remove_all(folder);
}

// A long run's file stays bounded: past its limit it moves aside (once, replacing the older one)
// and a fresh file begins.
TEST(EventFileTest, AFullFileMovesAsideAndAFreshOneBegins) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("springshot_events_rotate_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const sdk::RecordedEvent e{"e", {}};
    const std::string line = "{\"name\":\"e\",\"params\":{}}\n";
    // The limit is exactly three lines: a file that reaches it stays in place, and the next append
    // moves it aside.
    sdk::EventFile file("events.jsonl", 3 * line.size());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(file.Append(folder, {e}));
    auto size = [&](const char* name) { return std::filesystem::file_size(folder / name); };
    // 100 lines, three a file: the last one holds the hundredth alone, the one before three.
    EXPECT_EQ(size("events.jsonl"), line.size());
    EXPECT_EQ(size("events.jsonl.1"), 3 * line.size());
    // Two entries after 33 moves show that each move replaces the older file instead of adding
    // another.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2);
    std::filesystem::remove_all(folder);
}

}  // namespace
