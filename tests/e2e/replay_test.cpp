// Recorded runs end to end: a run recorded with the mouse (a script standing in for it) on the
// real clock replays headless to the same trace and the same save records; a recording that no
// longer matches, or is damaged, fails with the frame or the line named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process in a scratch folder and judges it by its exit code,
// its error text and the files it leaves. A test records a run, reads the JSON lines back, may
// alter them, and replays the result; the steps meet only through files in that folder, so the
// recording has to come first. Exit code 1 is expected where a replay goes another way, and 2
// where the request or the recording is refused. The ghost tests use the same helpers, but carry a
// data folder from one attempt to the next.
class Replay : public ::testing::Test {
protected:
    test::RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), SPRINGSHOT_BINARY);
        return test::RunIn(dir_, std::move(args));
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        return scratch_.Write(name, text).string();
    }
    // Parsing throws on a malformed or blank line, so a broken recording ends the test here
    // instead of being passed over.
    std::vector<nlohmann::json> Lines(const std::string& name) const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(testsupport::Read(dir_ / name));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // A headless autopilot run of the first level, recorded.
    void RecordHeadless(const std::string& recording) {
        // The fixed seed and the autopilot stand in for a player. ASSERT_EQ leaves by a plain
        // return, so this helper has to stay void.
        const test::RunResult r =
            Run({"--headless", "--autoplay", "--levels", "1", "--seed", "5", "--data-dir",
                 Path("rec-data"), "--record", Path(recording)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Declared before dir_, which is initialised from it; members are built in the order of
    // declaration.
    testsupport::ScratchFolder scratch_{"replay"};
    fs::path dir_ = scratch_.path();
};

// Flicks the player's car on the first level: press on the car's half of the screen, pull
// back, let go; three times, once the car has settled.
std::string MouseScript() {
    nlohmann::json steps = nlohmann::json::array();
    for (int flick = 0; flick < 3; ++flick) {
        // The flicks start at frames 150, 300 and 450. The last one lets go at frame 463, well
        // inside the 540 frames that the test records.
        const int at = 150 + flick * 150;
        steps.push_back({{"frame", at}, {"press", {270, 500}}});
        for (int i = 1; i <= 12; ++i)
            steps.push_back({{"frame", at + i}, {"move", {270 + i, 500 - 18 * i}}});
        // The release is where the last move ended: 270 + 12 = 282 and 500 - 18 * 12 = 284. The
        // pull is therefore 12 points across and 216 up the y values.
        steps.push_back({{"frame", at + 13}, {"release", {282, 284}}});
    }
    return steps.dump();
}

TEST_F(Replay, MouseRunOnTheRealClockReplaysHeadlessToTheSameTraceAndSaves) {
    const std::string script = Write("mouse.json", MouseScript());
    const test::RunResult recorded =
        Run({"--offscreen", "--frames", "540", "--input", script, "--data-dir", Path("live"),
             "--record", Path("run.jsonl"), "--trace", Path("live-trace.jsonl")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::vector<nlohmann::json> lines = Lines("run.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["clock"], "real");
    int clocks = 0, inputs = 0;
    for (const auto& l : lines) {
        // The comparison adds 0 or 1, so both totals come from one pass over the recording.
        clocks += l["event"] == "clock";
        inputs += l["event"] == "input";
    }
    // One clock line for each of the 540 frames asked for.
    EXPECT_EQ(clocks, 540);
    // Each flick is one press, twelve moves and one release, so 14 inputs, and 42 in all.
    EXPECT_EQ(inputs, 3 * 14);
    ASSERT_EQ(lines.back()["event"], "end");

    // The replay is given no script, so its input has to come from the recording. Its own data
    // folder keeps its saves apart from the live ones for the comparison below.
    const test::RunResult replayed = Run({"--replay", Path("run.jsonl"), "--data-dir",
                                          Path("replay"), "--trace", Path("replay-trace.jsonl")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const std::string trace = testsupport::Read(dir_ / "live-trace.jsonl");
    // Shows that the trace has real content, since two empty files would also compare equal.
    EXPECT_NE(trace.find("\"OnCarSpawned\""), std::string::npos);
    EXPECT_EQ(testsupport::Read(dir_ / "replay-trace.jsonl"), trace);

    const test::RunResult liveSaves = Run({"saves", "show", "--data-dir", Path("live")});
    const test::RunResult replaySaves = Run({"saves", "show", "--data-dir", Path("replay")});
    ASSERT_EQ(liveSaves.exitCode, 0) << liveSaves.err;
    // As with the trace, the live saves must hold something before equal output means anything.
    EXPECT_NE(liveSaves.out.find("levelCount"), std::string::npos) << liveSaves.out;
    EXPECT_EQ(replaySaves.out, liveSaves.out);
}

TEST_F(Replay, ARunThatGoesAnotherWayFailsAtTheFrameOfTheFirstDifferentDigest) {
    RecordHeadless("run.jsonl");
    std::vector<nlohmann::json> lines = Lines("run.jsonl");
    long changed = 0;
    int digests = 0;
    std::string text;
    // The counter goes up only on digest lines, because && stops early on others. Each line is
    // written out again in its old order, so the altered digest is the only change in content.
    for (auto& l : lines) {
        // The third digest, as if a car had been a hair elsewhere then.
        if (l["event"] == "digest" && ++digests == 3) {
            l["hash"] = "0000000000000000";
            changed = l["frame"].get<long>();
        }
        text += l.dump() + "\n";
    }
    Write("changed.jsonl", text);
    const test::RunResult r = Run({"--replay", Path("changed.jsonl")});
    EXPECT_EQ(r.exitCode, 1);
    // The frame comes from the altered line itself, so the test holds wherever the third digest
    // falls.
    EXPECT_NE(r.err.find("at frame " + std::to_string(changed) + ": the cars differ"),
              std::string::npos)
        << r.err;
}

TEST_F(Replay, DifferentFinalSavesFailTheReplay) {
    RecordHeadless("run.jsonl");
    std::vector<nlohmann::json> lines = Lines("run.jsonl");
    ASSERT_EQ(lines.back()["event"], "end");
    // Only the saves in the closing line change. The digests still match, so the replay has to
    // reach its end before it can fail.
    lines.back()["saves"]["userPreferences"]["levelId"] = 99;
    std::string text;
    for (auto& l : lines)
        text += l.dump() + "\n";
    Write("changed.jsonl", text);
    const test::RunResult r = Run({"--replay", Path("changed.jsonl")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the save records differ"), std::string::npos) << r.err;
    // The untouched recording replays.
    EXPECT_EQ(Run({"--replay", Path("run.jsonl")}).exitCode, 0);
}

TEST_F(Replay, ADamagedRecordingIsRefusedWithItsFileAndLine) {
    RecordHeadless("run.jsonl");
    std::string text = testsupport::Read(dir_ / "run.jsonl");
    const size_t second = text.find('\n') + 1;
    text.insert(second, "{\"frame\": 2, \"event\": \"input\", \"kind\": \"fly\"}\n");
    const std::string bad = Write("bad.jsonl", text);
    const test::RunResult r = Run({"--replay", bad});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(bad + ":2: unknown input kind \"fly\""), std::string::npos) << r.err;
}

TEST_F(Replay, AReplayNeverWritesOverSavesInItsFolder) {
    RecordHeadless("run.jsonl");
    fs::create_directories(dir_ / "mine");
    Write("mine/su.dat", "the player's own");
    const test::RunResult r = Run({"--replay", Path("run.jsonl"), "--data-dir", Path("mine")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("already holds the save 'su.dat'"), std::string::npos) << r.err;
    // Reading the file back would also catch a replay that refused only after it had written.
    EXPECT_EQ(testsupport::Read(dir_ / "mine/su.dat"), "the player's own");
}

TEST_F(Replay, TheRecordingNamesWhatItStartsFromAndTheReplayTakesNoneOfItFromTheCommandLine) {
    const test::RunResult r =
        Run({"--replay", Path("none.jsonl"), "--scene", "scenes/sandbox.json"});
    // No none.jsonl is ever made, yet the complaint must be about the scene option and not about
    // the file.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--replay takes the scene"), std::string::npos) << r.err;
    const test::RunResult both =
        Run({"--record", Path("a.jsonl"), "--replay", Path("b.jsonl"), "--headless"});
    EXPECT_EQ(both.exitCode, 2);
}

// ---- ghosts: the player's fastest finish of a level, kept in its own file beside the saves

class Ghost : public Replay {
protected:
    // One attempt at the first level, watched to the end by the autopilot.
    test::RunResult Attempt() {
        // The seed is the same for each attempt, so the finish time repeats exactly. The shared
        // data folder lets one attempt find the ghost that was there before it.
        return Run({"--headless", "--scene", "scenes/levels/level_01.json", "--frames", "2400",
                    "--autoplay", "--autoplay-stay", "--seed", "4", "--data-dir", Path("data")});
    }
    // Text that does not parse gives a discarded value instead of an exception, which the
    // is_object() check can then report.
    nlohmann::json GhostFile() const {
        return nlohmann::json::parse(testsupport::Read(dir_ / "data" / "ghost_level_01.json"),
                                     nullptr, false);
    }
    // The time and the number of poses are set independently, so a test can make a ghost as slow
    // or as fast as it needs without a matching run.
    void WriteGhost(double finishTime, int poses) const {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < poses; ++i)
            list.push_back({0.0, 0.0, 1.0 * i, 0.0, 0.0, 0.0, 1.0});
        Write("data/ghost_level_01.json", nlohmann::json{{"ghost", 1},
                                                         {"level", "level_01"},
                                                         {"finishTime", finishTime},
                                                         {"interval", 0.2},
                                                         {"poses", list}}
                                              .dump());
    }
};

TEST_F(Ghost, AFinishBecomesTheGhostAndOnlyAFasterOneReplacesIt) {
    ASSERT_EQ(Attempt().exitCode, 0);
    const nlohmann::json first = GhostFile();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["level"], "level_01");
    const double finish = first["finishTime"].get<double>();
    // This also makes sure that the 0.5 used below is faster than the real finish.
    EXPECT_GT(finish, 1.0);
    // A few samples a second from the start to the finish.
    EXPECT_NEAR(static_cast<double>(first["poses"].size()), finish / 0.2, 2.0);

    WriteGhost(999.0, 10);
    ASSERT_EQ(Attempt().exitCode, 0);
    EXPECT_EQ(GhostFile()["finishTime"].get<double>(), finish) << "the slower ghost is replaced";

    WriteGhost(0.5, 3);
    ASSERT_EQ(Attempt().exitCode, 0);
    EXPECT_EQ(GhostFile()["finishTime"].get<double>(), 0.5) << "a faster ghost stays";
}

TEST_F(Ghost, ADamagedOrForeignGhostIsIgnoredLoggedOnceAndTheRaceGoesOn) {
    // First bytes that are no JSON at all, then well-formed JSON that names another level.
    for (const std::string& text :
         {std::string("\x01\x02 not json"), std::string(R"({"ghost": 1, "level": "level_09",)"
                                                        R"( "finishTime": 3, "interval": 0.2,)"
                                                        R"( "poses": [[0,0,0,0,0,0,1]]})")}) {
        Write("data/ghost_level_01.json", text);
        const test::RunResult r = Attempt();
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string log = testsupport::Read(dir_ / "data" / "springshot.log");
        size_t count = 0;
        // Each search starts one past the last match. Both passes use the same folder and still
        // expect a count of one, so the log must hold only the latest run.
        for (size_t at = log.find("ghost file"); at != std::string::npos;
             at = log.find("ghost file", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log;
        // The finish of this attempt is the level's ghost now.
        EXPECT_EQ(GhostFile()["level"], "level_01");
    }
}

}  // namespace
