// The recorded-run format as --replay reads it: a good file's parts, and one refusal per kind of
// damage, each naming the file and the line.

#include "app/replay_file.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

const std::string kHeader =
    R"({"frame":0,"event":"header","format":1,"build":"b","physics":{},"seed":9,)"
    R"("scene":"scenes/Boot.json","device":"desktop","language":"English","screen":[540,960],)"
    R"("clock":"real","frameStep":0.016666666666666666,"interactive":true,)"
    R"("saves":{"su.dat":"aGk=","ghost_level_02.json":"e30="}})";

TEST(ReplayFile, AGoodRecordingGivesItsHeaderEventsClockDigestsAndEnd) {
    // The digest line ends in a carriage return and line feed, the others in a line feed alone, so
    // both endings must be accepted. Several lines may share a frame, as three do at frame 2, and
    // a clock step of zero is valid.
    const std::string text =
        kHeader + "\n" +
        R"({"frame":1,"event":"clock","dt":0.0})"
        "\n"
        R"({"frame":2,"event":"clock","dt":0.25})"
        "\n"
        R"({"frame":2,"event":"input","kind":"down","pointer":0,"at":[1.5,2]})"
        "\n"
        R"({"frame":2,"event":"web","request":1,"status":200,"error":"none","body":"aGk="})"
        "\n"
        R"({"frame":60,"event":"digest","cars":2,"hash":"00112233445566ff"})"
        "\r\n"
        R"({"frame":61,"event":"end","saves":{"a":1}})"
        "\n";
    std::string error;
    const auto file = app::ReplayFile::Parse(text, "run.jsonl", error);
    // Stops here on failure, with the parser's own message, because the lines below dereference
    // the result.
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->header.seed, 9u);
    EXPECT_TRUE(file->header.realClock);
    EXPECT_TRUE(file->header.interactive);
    EXPECT_EQ(file->header.screenWidth, 540);
    // Saves come back decoded from the base64 text they have in the header.
    EXPECT_EQ(file->header.saves.at("su.dat"), "hi");
    EXPECT_EQ(file->header.saves.at("ghost_level_02.json"), "{}");
    // Clock steps are looked up by frame number. 0.25 is exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(file->clock.at(2), 0.25);
    // Six lines follow the header but only the input and web lines count as events; the clock,
    // digest and end lines are kept in places of their own.
    ASSERT_EQ(file->events.size(), 2u);
    EXPECT_EQ(file->events[1]["event"], "web");
    EXPECT_EQ(file->digests.at(60).cars, 2);
    // Taken from the end line, the last in the text.
    EXPECT_EQ(file->lastFrame, 61);
    ASSERT_TRUE(file->endSaves);
    EXPECT_EQ((*file->endSaves)["a"], 1);
}

TEST(ReplayFile, TheHeaderWrittenReadsBackTheSame) {
    app::ReplayHeader h;
    // The largest unsigned 64-bit value: passing through a double or a signed integer on the way
    // would change it.
    h.seed = 18446744073709551615ull;
    h.scene = "scenes/levels/level_03.json";
    h.screenWidth = 1080;
    h.screenHeight = 2400;
    // The length is passed because a plain C string would stop at the leading zero byte. The byte
    // 0xff is not valid UTF-8, so the save survives only if it is encoded before it goes into
    // JSON.
    h.saves["userPreferences.dat"] = std::string("\0\xff bytes", 8);
    std::string error;
    const auto file = app::ReplayFile::Parse(h.ToJson().dump() + "\n", "h.jsonl", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->header.seed, h.seed);
    EXPECT_EQ(file->header.scene, h.scene);
    EXPECT_EQ(file->header.saves, h.saves);
    // A header alone is a valid recording: no end line is required, and the last frame is the
    // header's own.
    EXPECT_EQ(file->lastFrame, 0);
}

struct BadCase {
    // Also the source of the test's name, so two cases must still differ once punctuation and
    // spaces have become underscores.
    const char* what;
    std::string text;     // after the header line unless it starts with "!"
    std::string message;  // the whole error, or its start
};

class ReplayFileBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ReplayFileBad, IsRefusedNamingFileLineAndProblem) {
    const BadCase& c = GetParam();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // lone "!" leaves an empty text, which is the empty file case.
    const std::string text = c.text.rfind("!", 0) == 0 ? c.text.substr(1) : kHeader + "\n" + c.text;
    std::string error;
    // Small limits let the two size cases stay short: 5000 characters exceed the line limit, and
    // 50 lines after the header exceed the line count. The header itself must fit within them.
    app::ReplayLimits limits;
    limits.maxLineBytes = 4096;
    limits.maxLines = 50;
    EXPECT_FALSE(app::ReplayFile::Parse(text, "bad.jsonl", error, limits)) << c.what;
    // Only the expected length is compared, so a message such as "not valid JSON" may be followed
    // by details. An error shorter than expected still fails, as substr then returns less.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.what << ": " << error;
}

// Builds n valid lines, all at frame 1. With the header in front, 50 of them make 51 lines, and
// the 51st is the one refused.
std::string ManyLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += R"({"frame":1,"event":"socialReady"})"
             "\n";
    return s;
}

std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) {
    std::string name = info.param.what;
    // GoogleTest accepts only letters, digits and underscores here, so "web body not base64"
    // becomes "web_body_not_base64". The cast matters because isalnum is undefined for negative
    // char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Some cases also pin the order of checks. The header with format 2 lacks the other fields, yet
// the format is what gets reported; the one with a small screen ends there, so the screen is
// judged before the missing clock. The long line holds an unknown event too, but its length is
// reported first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayFileBad,
    ::testing::Values(
        BadCase{"empty", "!", "bad.jsonl:1: the file is empty: no header"},
        BadCase{"no header first", "!{\"frame\":1,\"event\":\"socialReady\"}",
                "bad.jsonl:1: the first line must be the header"},
        BadCase{"another format", "!{\"frame\":0,\"event\":\"header\",\"format\":2}",
                "bad.jsonl:1: header: format 2 is not the format 1 this build reads"},
        BadCase{"not JSON", "{\"frame\":", "bad.jsonl:2: not valid JSON"},
        BadCase{"not an object", "[1]", "bad.jsonl:2: a line must be a JSON object"},
        BadCase{"frames back",
                "{\"frame\":5,\"event\":\"socialReady\"}\n{\"frame\":4,\"event\":"
                "\"socialReady\"}",
                "bad.jsonl:3: frame 4 comes after frame 5"},
        BadCase{"frame 0", "{\"frame\":0,\"event\":\"socialReady\"}",
                "bad.jsonl:2: only the header is at frame 0"},
        BadCase{"negative frame", "{\"frame\":-1,\"event\":\"socialReady\"}",
                "bad.jsonl:2: \"frame\" must be a whole number from 0 to 100000000"},
        BadCase{"unknown event", "{\"frame\":1,\"event\":\"teleport\"}",
                "bad.jsonl:2: unknown event \"teleport\""},
        BadCase{"clock not finite", "{\"frame\":1,\"event\":\"clock\",\"dt\":-1}",
                "bad.jsonl:2: \"dt\" must be a number from 0.000000 to 3600.000000"},
        BadCase{"two clocks",
                "{\"frame\":1,\"event\":\"clock\",\"dt\":0}\n{\"frame\":1,\"event\":"
                "\"clock\",\"dt\":0}",
                "bad.jsonl:3: a second clock line for frame 1"},
        BadCase{"pointer out of range",
                "{\"frame\":1,\"event\":\"input\",\"kind\":\"down\",\"pointer\":64,\"at\":[0,0]}",
                "bad.jsonl:2: \"pointer\" must be a whole number from 0 to 63"},
        BadCase{
            "position out of reach",
            "{\"frame\":1,\"event\":\"input\",\"kind\":\"move\",\"pointer\":0,\"at\":[1e300,0]}",
            "bad.jsonl:2: \"at\" must hold two numbers within a screen's reach"},
        BadCase{"unknown key",
                "{\"frame\":1,\"event\":\"input\",\"kind\":\"keyDown\",\"key\":\"Q\"}",
                "bad.jsonl:2: unknown key \"Q\""},
        BadCase{"web body not base64",
                "{\"frame\":1,\"event\":\"web\",\"request\":1,\"status\":200,\"error\":\"none\","
                "\"body\":\"%%\"}",
                "bad.jsonl:2: \"body\" must be base64 text"},
        BadCase{"web error unknown",
                "{\"frame\":1,\"event\":\"web\",\"request\":1,\"status\":200,\"error\":\"lost\","
                "\"body\":\"\"}",
                "bad.jsonl:2: unknown \"error\" \"lost\""},
        BadCase{"digest hash", "{\"frame\":1,\"event\":\"digest\",\"cars\":1,\"hash\":\"xyz\"}",
                "bad.jsonl:2: \"hash\" must be 16 lower-case hexadecimal digits"},
        BadCase{"line after end",
                "{\"frame\":1,\"event\":\"end\",\"saves\":null}\n{\"frame\":2,"
                "\"event\":\"socialReady\"}",
                "bad.jsonl:3: a line after the \"end\" line"},
        BadCase{
            "save with a folder",
            "!{\"frame\":0,\"event\":\"header\",\"format\":1,\"build\":\"b\",\"seed\":1,"
            "\"scene\":\"s\",\"device\":\"d\",\"language\":\"\",\"screen\":[64,64],\"clock\":"
            "\"simulated\",\"frameStep\":0.02,\"interactive\":false,\"saves\":{\"../x.dat\":\"\"}}",
            "bad.jsonl:1: header: \"saves\" names \"../x.dat\", no save file"},
        BadCase{"screen too small",
                "!{\"frame\":0,\"event\":\"header\",\"format\":1,\"build\":\"b\",\"seed\":1,"
                "\"scene\":\"s\",\"device\":\"d\",\"language\":\"\",\"screen\":[8,8]}",
                "bad.jsonl:1: header: \"screen\" must be [width, height], each 64 to 8192 pixels"},
        BadCase{"a long line", "{\"frame\":1,\"event\":\"" + std::string(5000, 'x') + "\"}",
                "bad.jsonl:2: a line longer than 4096 bytes"},
        BadCase{"too many lines", ManyLines(50), "bad.jsonl:51: more than 50 lines"}),
    CaseName);

TEST(ReplayFile, OnlyPlainSaveAndGhostNamesAreSaveFiles) {
    for (const char* name : {"su.dat", "userPreferences.dat", "ghost_level_01.json"})
        EXPECT_TRUE(app::IsSaveFileName(name)) << name;
    // Each name breaks the rule in its own way: nothing before the extension, a folder in the
    // path, another extension, or a .json file without the ghost prefix.
    for (const char* name : {"", ".dat", "../su.dat", "a/b.dat", "springshot.log", "ghost_.jsonx",
                             "metrics.jsonl", "level.json"})
        EXPECT_FALSE(app::IsSaveFileName(name)) << name;
}

}  // namespace
