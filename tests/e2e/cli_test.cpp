// Whole-program runs of the springshot binary: exit codes and the error line of bad input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
protected:
    void SetUp() override { Write("assets/project.json", R"({"scenes": []})"); }

    // Puts the binary in front, so callers pass only the arguments. The vector is taken by value,
    // so the insertion leaves the caller's list alone; the usage test prints args[0] after the run
    // and expects the option there, not the program.
    test::RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), SPRINGSHOT_BINARY);
        return test::RunIn(dir_, std::move(args));
    }

    // The name is relative to the scratch folder and the full path comes back, ready to pass as
    // --scene. A name under "data/" lands in DataDir(), since both start from dir_.
    fs::path Write(const std::string& name, const std::string& text) {
        return scratch_.Write(name, text);
    }

    // Only names the folder and does not create it, so a test can tell what a run made by itself.
    std::string DataDir() const { return (dir_ / "data").string(); }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ is a
    // reference into this object.
    testsupport::ScratchFolder scratch_{"e2e"};
    const fs::path& dir_ = scratch_.path();
};

// A fixed number of frames is what ends a headless run; without one the program refuses to start,
// as the usage test shows.
TEST_F(Cli, HeadlessRunOfTheSandboxExitsZero) {
    const test::RunResult r = Run({"--headless", "--scene", "scenes/sandbox.json", "--frames", "30",
                                   "--seed", "7", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Nothing in this test creates the data folder, so the log also proves that the run made it.
    EXPECT_TRUE(fs::exists(fs::path(DataDir()) / "springshot.log"));
}

// From the main menu the autopilot taps play, as a person would, and races the level reached.
TEST_F(Cli, AutoplayFromTheMainMenuPressesPlayAndRacesTheLevel) {
    // "--trace -" sends the trace to standard output, one JSON object per line. 2400 frames are 40
    // s of game time at 60 frames a second, to cover the menu, the load and the whole race.
    const test::RunResult r =
        Run({"--headless", "--scene", "scenes/MainMenu.json", "--frames", "2400", "--autoplay",
             "--autoplay-stay", "--trace", "-", "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> scenes;
    bool playerFinished = false;
    while (std::getline(lines, line)) {
        // With exceptions off, nlohmann returns a discarded value for bad text, so a stray line on
        // standard output fails the test and is printed instead of throwing.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(e.is_discarded()) << line;
        if (e["event"] == "SceneLoaded") scenes.push_back(e["scene"]);
        // The event is tested first because many events carry no car, and reading a missing key
        // from a const JSON object is undefined behaviour.
        if (e["event"] == "OnFinishEnter" && !e["car"]["bot"].get<bool>()) playerFinished = true;
    }
    // The whole list is compared, so loading the level a second time or moving on to the next one
    // fails as surely as never leaving the menu.
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"scenes/MainMenu.json", "scenes/levels/level_01.json"}));
    EXPECT_TRUE(playerFinished) << r.out;
}

// The autopilot races the sandbox's three bots; the trace shows the player's car over the finish
// line within a minute of game time, and from then on a lost bot is not replaced: every bot
// still racing at the win either crosses the line or is lost for good.
TEST_F(Cli, AutoplayedSandboxRaceEndsWithEveryBotOverTheLineOrLostAfterTheWin) {
    const test::RunResult r =
        Run({"--headless", "--scene", "scenes/sandbox.json", "--frames", "3600", "--autoplay",
             "--autoplay-stay", "--seed", "3", "--trace", "-", "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(lines, line)) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(e.is_discarded()) << line;
        ASSERT_TRUE(e.contains("frame") && e.contains("time") && e.contains("event")) << line;
        events.push_back(std::move(e));
    }
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "RunStarted");
    EXPECT_EQ(events[0]["seed"], 3);
    EXPECT_EQ(events[1]["event"], "SceneLoaded");
    EXPECT_EQ(events[1]["scene"], "scenes/sandbox.json");
    std::set<int> racingBots, botsFinished, botsLostAfterWin;
    int playerFinishes = 0;
    bool won = false;
    std::set<int> spawned;
    for (const nlohmann::json& e : events) {
        const std::string event = e["event"];
        if (!e.contains("car")) continue;
        const int id = e["car"]["id"].get<int>();
        const bool bot = e["car"]["bot"].get<bool>();
        // Every car, a re-created one too, has an id of its own.
        if (event == "OnCarSpawned") {
            EXPECT_TRUE(spawned.insert(id).second) << e.dump();
            EXPECT_FALSE(won) << "no car is made after the win: " << e.dump();
            if (bot) racingBots.insert(id);
        }
        if (event == "OnCarDestroyed" && bot) {
            racingBots.erase(id);
            if (won) botsLostAfterWin.insert(id);
        }
        if (event != "OnFinishEnter") continue;
        if (bot) {
            botsFinished.insert(id);
            continue;
        }
        EXPECT_LE(e["time"].get<double>(), 60.0);
        ++playerFinishes;
        won = true;
    }
    EXPECT_EQ(playerFinishes, 1) << r.out;
    EXPECT_EQ(botsFinished.size() + botsLostAfterWin.size(), 3u) << r.out;
    for (int id : racingBots)
        EXPECT_EQ(botsFinished.count(id), 1u) << "bot " << id << " still racing at the end";
    EXPECT_GE(spawned.size(), 4u);
}

// `--levels N` plays from the first scene through the tutorial, the race and the completed
// screen's next-level button, N times, with one line per won level.
// A hammer strikes the player's spawn point every 4 s, its head lying there a second or more
// each time. The car brought back there is spared for a moment, so each strike wrecks one car,
// not one every physics step while the head stays down.
TEST_F(Cli, ACarBroughtBackUnderAHammerIsNotWreckedAgainAtOnce) {
    // No --autoplay, so the autopilot does not race the car away from the hammer. 600 frames are
    // ten seconds at 60 a second.
    const test::RunResult r =
        Run({"--headless", "--scene",
             std::string(SPRINGSHOT_TEST_SCENES) + "/respawn_under_hammer.json", "--frames", "600",
             "--trace", "-", "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<double> losses;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(e.is_discarded()) << line;
        if (e["event"] == "OnCarDestroyed") losses.push_back(e["time"].get<double>());
    }
    // Without this check a scene in which the hammer misses would pass, as the upper bound and the
    // gap check both hold for an empty list.
    ASSERT_FALSE(losses.empty()) << "the hammer never struck the car";
    // Strikes 4 s apart fit at most three times into ten seconds, for example at 1, 5 and 9 s.
    EXPECT_LE(losses.size(), 3u) << "three strikes in ten seconds";
    // Losses from separate strikes lie seconds apart, while a car wrecked again under the same
    // resting head would follow within a fraction of one. Starting at 1 gives every loss a
    // predecessor; a single loss skips the loop.
    for (size_t i = 1; i < losses.size(); ++i)
        EXPECT_GE(losses[i] - losses[i - 1], 1.0) << "loss " << i + 1;
}

// Neither a scene nor a frame count is given: the run begins at the boot scene and ends by itself
// after the second win. The trace goes to a file because standard output carries the win lines,
// which must be the only thing there.
TEST_F(Cli, LevelsRunWinsLevelsInARowFromBootWithOneLineEach) {
    const test::RunResult r =
        Run({"--headless", "--autoplay", "--levels", "2", "--seed", "5", "--data-dir", DataDir(),
             "--trace", (dir_ / "trace.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> wins;
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(e.is_discarded()) << line;
        wins.push_back(std::move(e));
    }
    // Has to hold before the loop, which would otherwise pass without checking anything when no
    // win was printed.
    ASSERT_EQ(wins.size(), 2u) << r.out;
    for (size_t i = 0; i < wins.size(); ++i) {
        const nlohmann::json& w = wins[i];
        SCOPED_TRACE(w.dump());
        // Levels are numbered from 1 in the printed line, so wins[0] is level 1 and wins[1] is
        // level 2.
        EXPECT_EQ(w["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(w["loop"], 1);
        EXPECT_GE(w["place"].get<int>(), 1);
        EXPECT_LE(w["place"].get<int>(), 8);
        EXPECT_GT(w["time"].get<double>(), 1.0);
        EXPECT_GE(w["destroyed"].get<int>(), 0);
        EXPECT_GT(w["flicks"].get<int>(), 2);
        // The key is written with the value false for a level that was not won, as the next test
        // shows; a win is told by its absence.
        EXPECT_FALSE(w.contains("won"));
    }
    // Through every screen: the boot scene, each level's tutorial, the press on next level.
    std::vector<std::string> scenes;
    int tutorials = 0;
    // Read after the process has ended, so the trace is complete.
    std::istringstream trace(testsupport::Read(dir_ / "trace.jsonl"));
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_discarded()) continue;
        if (e["event"] == "SceneLoaded") scenes.push_back(e["scene"]);
        if (e["event"] == "OnTutorialCompleted") ++tutorials;
    }
    // Exactly three scenes: the press after level 1 loads level 2, and the second win ends the run
    // before a third level is loaded.
    EXPECT_EQ(scenes, (std::vector<std::string>{"scenes/Boot.json", "scenes/levels/level_01.json",
                                                "scenes/levels/level_02.json"}));
    EXPECT_EQ(tutorials, 2);
    // A second process reads back what the first one saved, so this also checks that progress
    // reached the disk before the run ended.
    const test::RunResult saves = Run({"saves", "show", "--data-dir", DataDir()});
    ASSERT_EQ(saves.exitCode, 0) << saves.err;
    EXPECT_EQ(nlohmann::json::parse(saves.out)["userPreferences"]["levelId"], 2);
}

// A headless run without --seed takes the fixed default seed, names it in its trace and its
// recording, and so comes out the same every time: one level shows it (the replays hold every
// level to its recording).
TEST_F(Cli, UnseededHeadlessRunsUseTheDefaultSeedAndComeOutTheSame) {
    std::vector<std::string> outs;
    for (const char* run : {"a", "b"}) {
        const std::string data = (dir_ / run).string();
        const fs::path trace = dir_ / (std::string(run) + ".trace.jsonl");
        const fs::path record = dir_ / (std::string(run) + ".replay.jsonl");
        const test::RunResult r =
            Run({"--headless", "--autoplay", "--levels", "1", "--data-dir", data, "--trace",
                 trace.string(), "--record", record.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        outs.push_back(r.out);
        std::istringstream lines(testsupport::Read(trace));
        std::string first;
        std::getline(lines, first);
        const nlohmann::json started = nlohmann::json::parse(first, nullptr, false);
        EXPECT_EQ(started["event"], "RunStarted") << first;
        EXPECT_EQ(started["seed"], 1) << first;
        std::istringstream recorded(testsupport::Read(record));
        std::getline(recorded, first);
        EXPECT_EQ(nlohmann::json::parse(first, nullptr, false)["seed"], 1) << first;
    }
    EXPECT_EQ(outs[0], outs[1]);
}

// An --input script sends the app to the background and back: every resume re-activates the
// social SDK (the component that handles the pause), a pause does not.
TEST_F(Cli, AScriptedPauseAndResumeReachTheGame) {
    const fs::path script =
        Write("pause.json", R"([{"frame": 120, "pause": true}, {"frame": 180, "resume": true},
                               {"frame": 240, "pause": true}, {"frame": 300, "resume": true}])");
    const test::RunResult r = Run({"--headless", "--frames", "400", "--input", script.string(),
                                   "--data-dir", DataDir(), "--log-level", "info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = r.err.find(part); at != std::string::npos; at = r.err.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("social: app activated"), 3u) << "the start and two resumes\n" << r.err;
    EXPECT_EQ(count("application paused"), 2u) << r.err;
    EXPECT_EQ(count("application resumed"), 2u) << r.err;
}

// A level not won within the authored limit of game time fails the run.
TEST_F(Cli, ALevelNotWonInTimeWritesWonFalseAndExitsOne) {
    const fs::path assets = dir_ / "assets";
    // SetUp has already put a project.json here, and fs::copy without an overwrite option reports
    // an error for a file that exists, so the folder is cleared first.
    fs::remove_all(assets);
    fs::copy(SPRINGSHOT_ASSETS, assets, fs::copy_options::recursive);
    // The shipped assets are copied whole so that this one setting can be changed while the levels
    // stay playable. The limit is in seconds of game time.
    Write("assets/settings/autoplay.json", R"({"type": "AutoplaySettings", "levelTimeLimit": 3})");
    // No --frames: the time limit is what has to end this run.
    const test::RunResult r = Run({"--headless", "--autoplay", "--levels", "2", "--assets",
                                   assets.string(), "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // All of standard output is parsed as one value, so a line for level 2 after this one would
    // make it invalid. That proves the run stops at the first lost level, although two were asked
    // for.
    const nlohmann::json line = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << r.out;
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["won"], false);
    // One second of slack over the limit of 3.
    EXPECT_LE(line["time"].get<double>(), 4.0);
}

// A killed run leaves its log on disk, all but the last second of it, and the next run keeps it
// as the previous log.
TEST_F(Cli, AKilledRunLeavesItsLogAndTheNextRunKeepsIt) {
    const fs::path log = fs::path(DataDir()) / "springshot.log";
    test::Process game;
    ASSERT_TRUE(game.Start({SPRINGSHOT_BINARY, "--headless", "--scene", "scenes/sandbox.json",
                            "--frames", "2000000000", "--data-dir", DataDir()},
                           "/dev/null", "/dev/null"));
    // Killed once the first frame's lines have reached the disk; a minute only if it hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (testsupport::Read(log).find("User Preferences not exists") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(game.Kill(SIGKILL), 128 + SIGKILL);
    const std::string killed = testsupport::Read(log);
    EXPECT_NE(killed.find("User Preferences not exists"), std::string::npos) << killed;

    ASSERT_EQ(Run({"--headless", "--frames", "1", "--data-dir", DataDir()}).exitCode, 0);
    EXPECT_EQ(testsupport::Read(fs::path(DataDir()) / "springshot.prev.log"), killed);
}

// A run that logged nothing leaves the previous run's log where it was.
TEST_F(Cli, AnEmptyLogDoesNotReplaceThePreviousOne) {
    // An empty current log beside a previous one with text: a start that moved the log over
    // regardless would replace that text with nothing.
    Write("data/springshot.prev.log", "the run before\n");
    Write("data/springshot.log", "");
    ASSERT_EQ(Run({"--headless", "--frames", "1", "--data-dir", DataDir()}).exitCode, 0);
    EXPECT_EQ(testsupport::Read(fs::path(DataDir()) / "springshot.prev.log"), "the run before\n");
}

// Release settings given on the command line stand in for the assets folder's: nothing asks
// for the file they replace, and their own errors name them.
TEST_F(Cli, ReleaseSettingsFromTheCommandLineAreTheOnesNamed) {
    const fs::path assets = dir_ / "assets";
    fs::remove_all(assets);
    fs::copy(SPRINGSHOT_ASSETS, assets, fs::copy_options::recursive);
    const fs::path settings = dir_ / "mine.json";
    fs::rename(assets / "settings" / "release.json", settings);
    const std::vector<std::string> run = {"--headless", "--frames",      "120",
                                          "--assets",   assets.string(), "--data-dir",
                                          DataDir(),    "--settings",    settings.string()};
    test::RunResult r = Run(run);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("settings/release.json"), std::string::npos) << r.err;

    Write("mine.json", R"({"type": "ReleaseSettings", "SdkKey": 86})");
    r = Run(run);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(settings.string() + ": /SdkKey: expected a string"), std::string::npos)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(Cli, WrongArgumentsGiveUsageAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--no-such-option"},
        {"--headless", "--frames", "abc"},
        {"--headless", "--frames", "-1"},
        {"--headless"},                   // runs forever otherwise
        {"--headless", "--levels", "2"},  // only the autopilot plays levels in a row
        {"--headless", "--autoplay", "--levels", "0"},
        {"--headless", "--autoplay", "--autoplay-stay", "--levels", "2"},
        {"--headless", "--offscreen", "--frames", "1"},
        {"--headless", "--frames", "1", "--log-level", "loud"},
        {"assets"},
        {"--headless", "--frames", "1", "--window-size", "1080"},
        {"--headless", "--frames", "1", "--window-size", "1080x2400x"},
        {"--headless", "--frames", "1", "--window-size", "10x2400"},
        {"--headless", "--frames", "1", "--window-size", "1080by2400"},
        {"--headless", "--frames", ""},
        {"--headless", "--frames", "99999999999999999999"},
        {"--headless", "--frames", "1", "--seed", ""},
        {"--headless", "--frames", "1", "--seed", "18446744073709551616"},
        {"--headless", "--frames", "1", "--seed", "-1"},
        {"--headless", "--frames", "1", "--seed", "12x"},
        {"--headless", "--levels", "1", "--autoplay", "--until", "OnFinishEnter"},  // no bound
    };
    for (const auto& args : cases) {
        const test::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
}

// Each bad file gives exactly one error line that names the file and where in it.
TEST_F(Cli, BadScenesGiveOneErrorLineAndExitTwo) {
    // Used by the bad_prefab case alone. Its error must name the prefab and a path inside it, not
    // the scene that refers to it.
    Write("assets/prefabs/crate.json", R"({"name": "Crate", "components": [{"type": "Nope"}]})");
    struct Case {
        const char* name;
        const char* text;  // null: the file is missing
        // A part of the error line in the form "file: JSON pointer: reason". The pointer counts
        // from 0, so /objects/1/@id is the id of the second object.
        const char* expected;
    };
    // Each text is wrong in one place, so the expected pointer is the only right answer. In
    // not_json.json the text breaks off after "[", so the pointer names /objects/0, the element
    // that should have come next. A missing file has no inside and gets "/".
    const Case cases[] = {
        {"missing.json", nullptr, "missing.json: /: no such scene file"},
        {"not_json.json", "{\"objects\": [", "not_json.json: /objects/0: not valid JSON"},
        {"wrong_type.json", R"({"objects": [{"name": 5}]})",
         "wrong_type.json: /objects/0/name: expected a name"},
        {"unknown_type.json", R"({"objects": [{"components": [{"type": "Engine.Nothing"}]}]})",
         "unknown_type.json: /objects/0/components/0/type: unknown component type"},
        {"unknown_field.json", R"({"objects": [{"name": "a", "colour": 1}]})",
         "unknown_field.json: /objects/0/colour: unknown key"},
        {"missing_prefab.json", R"({"objects": [{"@id": "a"}, {"prefab": "prefabs/none.json"}]})",
         "missing_prefab.json: /objects/1/prefab: no asset at"},
        {"unknown_object.json",
         R"({"objects": [{"components": [{"type": "PlayerMovement", "TargetRig": "@nobody"}]}]})",
         "unknown_object.json: /objects/0/components/0/TargetRig: no object with id \"nobody\""},
        {"duplicate_id.json", R"({"objects": [{"@id": "a"}, {"@id": "a"}]})",
         "duplicate_id.json: /objects/1/@id: id \"a\" is used twice"},
        {"bad_prefab.json", R"({"objects": [{"prefab": "prefabs/crate.json"}]})",
         "prefabs/crate.json: /components/0/type: unknown component type"},
        {"bad_transform.json", R"({"objects": [{"transform": {"position": [1, 2]}}]})",
         "bad_transform.json: /objects/0/transform/position: expected an array of 3 numbers"},
    };
    for (const Case& c : cases) {
        // A null text leaves the file unwritten and passes only the path where it would be.
        const fs::path scene = c.text ? Write(c.name, c.text) : dir_ / c.name;
        const test::RunResult r =
            Run({"--headless", "--frames", "5", "--assets", (dir_ / "assets").string(), "--scene",
                 scene.string(), "--data-dir", DataDir()});
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.name << ": " << r.err;
        // One newline in all of standard error: no follow-up errors, and no log lines around the
        // message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    }
}

// On Linux /dev/full opens normally and then fails every write for lack of space, so the program
// has to notice the failed write itself. The arguments were valid, hence exit code 1 and not 2.
TEST_F(Cli, ATraceThatCannotBeWrittenFailsTheRun) {
    const test::RunResult r = Run({"--headless", "--scene", "scenes/sandbox.json", "--frames", "3",
                                   "--trace", "/dev/full", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write the trace"), std::string::npos) << r.err;
}

// A number no double holds is a bad file like any other, reported rather than aborting the check.
TEST_F(Cli, AssetsCheckReportsANumberTooLarge) {
    Write("assets/project.json", R"({"scenes": ["scenes/a.json"]})");
    Write("assets/scenes/a.json", R"({"objects": [{"name": "ok"}]})");
    // 1e400 is valid JSON grammar but far beyond the largest double, about 1.8e308. Neither the
    // project nor the scene mentions this prefab, so the check has to find it by going through the
    // assets folder.
    Write("assets/prefabs/b.json", R"({"name": "b", "transform": {"position": [1e400, 0, 0]}})");
    const test::RunResult r =
        Run({"--assets", (dir_ / "assets").string(), "--data-dir", DataDir(), "assets", "check"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("prefabs/b.json: /transform/position/0: not valid JSON"),
              std::string::npos)
        << r.err;
}

TEST_F(Cli, AssetsCheckPassesOnTheShippedAssetsAndFailsOnABadOne) {
    // No --assets here, so this checks the shipped assets, not the small set SetUp wrote. The
    // option stands after the command, while the run below puts the options before it; both orders
    // have to work.
    EXPECT_EQ(Run({"assets", "check", "--data-dir", DataDir()}).exitCode, 0);

    Write("assets/project.json", R"({"scenes": ["scenes/a.json"]})");
    Write("assets/scenes/a.json", R"({"objects": [{"name": "ok"}]})");
    // The bad tag sits in a child, so the reported path has to lead through /children/0.
    Write("assets/prefabs/b.json", R"({"name": "b", "children": [{"tag": "NoSuchTag"}]})");
    const test::RunResult r =
        Run({"--assets", (dir_ / "assets").string(), "--data-dir", DataDir(), "assets", "check"});
    // A check that finds bad assets ends with 1, whereas playing a bad scene ends with 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("prefabs/b.json: /children/0/tag: unknown tag"), std::string::npos)
        << r.err;
}

// A bad material that many templates use is one bad file, named once; every picture is decoded,
// and a damaged or oversized one is a bad file too.
TEST_F(Cli, AssetsCheckNamesEachBadFileOnceAndDecodesEveryPicture) {
    const fs::path assets = dir_ / "assets";
    fs::remove_all(assets);
    fs::copy(SPRINGSHOT_ASSETS, assets, fs::copy_options::recursive);
    Write("assets/materials/arch_post.json", R"({"type": "Material", "color": [1, 2)");
    const fs::path corpus = fs::path(SPRINGSHOT_SOURCE_DIR) / "tests/hostile/corpus/pictures";
    std::vector<std::string> pictures;
    for (const auto& e : fs::directory_iterator(corpus)) {
        fs::copy(e.path(), assets / "textures" / e.path().filename());
        pictures.push_back("textures/" + e.path().filename().string());
    }
    const test::RunResult r =
        Run({"--assets", assets.string(), "--data-dir", DataDir(), "assets", "check"});
    EXPECT_EQ(r.exitCode, 1);
    const auto lines = [&](const std::string& part) {
        size_t n = 0;
        std::istringstream in(r.err);
        for (std::string line; std::getline(in, line);)
            n += line.find(part) != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines("materials/arch_post.json"), 1u) << r.err;
    for (const std::string& picture : pictures)
        EXPECT_EQ(lines(picture), 1u) << picture << "\n" << r.err;
    EXPECT_NE(r.out.find(std::to_string(pictures.size() + 1) + " bad"), std::string::npos) << r.out;
}

// --language picks the menu's document; a code without a document of its own reads English.
TEST_F(Cli, TheMenuTextsFollowTheLanguageAndFallBackToEnglish) {
    // "pt-BR" shows that a region after the language does not prevent the match. "ja" is a
    // language the game knows but has no document for, and "xx" is one it does not know; both end
    // up with English, and the line still tells them apart.
    const std::pair<const char*, const char*> cases[] = {
        {"tr", "texts in Turkish (asked for Turkish)"},
        {"pt-BR", "texts in Portuguese (asked for Portuguese)"},
        {"ja", "texts in English (asked for Japanese)"},
        {"xx", "texts in English (asked for Unknown)"},
    };
    for (const auto& [code, line] : cases) {
        // The expected line is a log message on standard error, so the level is set to info
        // explicitly instead of relying on the default.
        const test::RunResult r =
            Run({"--headless", "--scene", "scenes/MainMenu.json", "--frames", "3", "--language",
                 code, "--log-level", "info", "--data-dir", DataDir()});
        EXPECT_EQ(r.exitCode, 0) << code << "\n" << r.err;
        EXPECT_NE(r.err.find(line), std::string::npos) << code << "\n" << r.err;
    }
}

TEST_F(Cli, AssetsCheckNamesTextsALanguageLacks) {
    Write("assets/project.json", R"({"scenes": ["scenes/menu.json"]})");
    // Set against the German document below: both have menu_play, only English has menu_garage and
    // only German has menu_extra. That gives one section lacking and one too many.
    Write("assets/languages/en.ini", "[menu_play]\ntext=PLAY\n[menu_garage]\ntext=GARAGE\n");
    Write("assets/languages/de.ini", "[menu_play]\ntext=SPIELEN\n[menu_extra]\ntext=X\n");
    Write("assets/languages/languages.json", R"({"type": "LanguageController",
        "languagesData": [{"language": "English", "textAsset": "languages/en.ini"},
                          {"language": "German", "textAsset": "languages/de.ini"}]})");
    // The section named here is a default that each use of the prefab can override, so the check
    // must look at the objects as placed in the scene, not at the prefab alone.
    Write("assets/prefabs/button.json", R"({"name": "Button", "components": [{"type": "Text"},
        {"type": "LocalizedString", "languageController": "languages/languages.json",
         "sectionName": "menu_play"}]})");
    // Garage overrides the section with the one German lacks, while Play keeps the prefab's
    // menu_play, which both languages have. Only Garage may be reported.
    Write("assets/scenes/menu.json", R"({"objects": [{"name": "Canvas", "children": [
        {"prefab": "prefabs/button.json", "name": "Garage", "overrides": [{"component":
         "LocalizedString", "set": {"sectionName": "menu_garage"}}]},
        {"prefab": "prefabs/button.json", "name": "Play"}]}]})");
    const test::RunResult r =
        Run({"--assets", (dir_ / "assets").string(), "--data-dir", DataDir(), "assets", "check"});
    EXPECT_EQ(r.exitCode, 1);
    for (const char* line :
         {"scenes/menu.json: Canvas/Garage: section \"menu_garage\" has no text in German (de)",
          "languages/languages.json: German (de) lacks sections of English (en): \"menu_garage\"",
          "languages/languages.json: German (de) has sections English (en) lacks: "
          "\"menu_extra\""}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    }
    EXPECT_EQ(r.err.find("Canvas/Play"), std::string::npos) << r.err;
    // The three are the scene's text without German, the sections German lacks and the sections
    // only German has. Every file is well formed, so none counts as bad, yet text problems alone
    // are enough for exit code 1.
    EXPECT_NE(r.out.find("0 bad, 3 text problems"), std::string::npos) << r.out;
}

TEST_F(Cli, ABadProjectFileExitsTwoWithOneLineNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"fixedDeltaTime": "fast"})", "project.json: /fixedDeltaTime: expected a number"},
        {"{}", "project.json: /: an empty project"},
    };
    for (const auto& [text, expected] : cases) {
        Write("assets/project.json", text);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--headless", "--frames", "1"},
              std::vector<std::string>{"assets", "check"}}) {
            std::vector<std::string> args = {"--assets", (dir_ / "assets").string(), "--data-dir",
                                             DataDir()};
            args.insert(args.end(), command.begin(), command.end());
            const test::RunResult r = Run(args);
            EXPECT_EQ(r.exitCode, 2) << text;
            EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// ---- saves show

// Written by openssl enc -des-cbc with the release keys (key = IV), from the compact JSON of a
// player record and of a skin progress record.
constexpr const char* kStoredRecord =
    "+nBDME5RMC5rg6HO2ad8bme0qbPdz49kBlQmgvIrauxHmQ+lw065205Svc/L2Cxa3aCvb5D+P3JOWsHgPssRn7HCNUin"
    "v5wMJeRa4nsVPChyOaAlUGi1rNH7848erBOJ2o2cyyDtBrnWCNwAgvnQMxBImJAHEPoizSv4HAIroXAZeWPI73ZK7lcl"
    "HbqgMQ8vPOd3UmYwURyUjrQK5T7+buj/PMio806hf1Sd3btkfpaNLOjsNbiK5XSTnCT+FD2fNvUVmWxOyN4EPaeu4po6"
    "aocbJU4A6Vjm7KHoxxveYq46ghasubH3YqHyeGAlj0ufPwWBNTY0ytF0HbANKPXXWpq/CpEMBC09mAbbWM84+CUNPbVW"
    "W4FfvAEyNd49joLLFavqVwR6A60=";
// Enciphered with a different key from the record above, so neither text decodes in the other's
// place. The plain texts of both are the JSON expected in SavesShowPrintsTheDecodedRecords; a
// change to either side needs the other redone.
constexpr const char* kStoredSkinProgress =
    "cALVr1jjKZUmmbiQ4cSrZV5h365WTZfkqgBsttCmna9NR/a/"
    "C7Wh8ypmgjfvnewz1m28RtQQGbCzFcTITggA2D86XQvFHs+a";

TEST_F(Cli, SavesShowPrintsNullForEachMissingFileAndCreatesNone) {
    const test::RunResult r = Run({"saves", "show", "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ordered_json keeps the keys in the order printed, so the dump compares their order too;
    // plain nlohmann::json would sort them.
    const auto shown = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(shown.dump(), R"({"userPreferences":null,"skinUnlock":null,"seenAds":null})");
    for (const char* name : {"userPreferences.dat", "su.dat", "seenads.dat"}) {
        // Showing the saves must not write default records in place of the missing ones.
        EXPECT_FALSE(fs::exists(fs::path(DataDir()) / name)) << name;
    }
}

TEST_F(Cli, SavesShowPrintsTheDecodedRecords) {
    Write("data/userPreferences.dat", kStoredRecord);
    Write("data/su.dat", kStoredSkinProgress);
    // The seen adverts are stored as plain JSON, unlike the other two files, which are enciphered.
    Write("data/seenads.dat", R"({"listOfVisitedAds":["a","b"]})");
    const test::RunResult r = Run({"saves", "show", "--data-dir", DataDir()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = nlohmann::ordered_json::parse(r.out);
    // The key spellings, "HealthUpradeLvl" and "equipedSkin" among them, belong to the stored
    // record and have to match letter for letter.
    EXPECT_EQ(
        shown["userPreferences"].dump(),
        R"({"tutorialCompleted":true,"music":false,"sound":true,"vibration":false,"Coins":1234,)"
        R"("gameRuns":7,"levelId":42,"levelCount":99,"HealthUpradeLvl":1,"DamageUpgradeLvl":2,)"
        R"("IncomeUpgradeLvl":3,"skinsManager":{"unlockedSkinsProgress":["classic_red",)"
        R"("classic_blue","lime"],"equipedSkin":"lime"}})");
    EXPECT_EQ(shown["skinUnlock"].dump(),
              R"({"skinsOrder":["lime","sunset"],"skins":["sunset"],"progress":3})");
    EXPECT_EQ(shown["seenAds"].dump(), R"({"listOfVisitedAds":["a","b"]})");
}

TEST_F(Cli, SavesShowNamesADamagedFileAndExitsOne) {
    // Well-formed JSON, 50,000 arrays deep, so it has to be refused for its depth and not its
    // syntax. The string has to outlive `cases`, which keeps only a pointer to its characters.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"userPreferences.dat", "/2B/NKhDD6s="},  // enciphered with the other key
        {"userPreferences.dat", ""},
        {"su.dat", kStoredRecord},  // the player record's key
        {"su.dat", "not base64"},
        {"seenads.dat", "{\"listOfVisitedAds\": ["},
        {"seenads.dat", "{\"listOfVisitedAds\": [1e400]}"},
        // Printing it would recurse once per level.
        {"seenads.dat", deep.c_str()},
    };
    for (const Case& c : cases) {
        // Each case starts again from two good files and then replaces or adds the one under test,
        // so the error can only concern that file. A missing seenads.dat is no error.
        fs::remove_all(DataDir());
        Write("data/userPreferences.dat", kStoredRecord);
        Write("data/su.dat", kStoredSkinProgress);
        Write(std::string("data/") + c.file, c.text);
        const test::RunResult r = Run({"saves", "show", "--data-dir", DataDir()});
        EXPECT_EQ(r.exitCode, 1) << c.file << " " << c.text;
        EXPECT_NE(r.err.find(c.file + std::string(": cannot be decoded")), std::string::npos)
            << c.file << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Nothing is printed on failure, not even the records that did decode, so a script never
        // takes half an answer for a whole one.
        EXPECT_EQ(r.out, "");
    }
}

// A look at the saves leaves the game's log as it was and creates no folder.
// The fixture's own small assets folder: what is checked here is the data folder, and the
// shipped assets' check has a test of its own.
TEST_F(Cli, SavesShowAndAssetsCheckKeepTheLogAndCreateNoFolder) {
    Write("data/springshot.log", "the last game\n");
    const std::string assets = (dir_ / "assets").string();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run({"saves", "show", "--data-dir", DataDir()}).exitCode, 0);
        EXPECT_EQ(Run({"assets", "check", "--assets", assets, "--data-dir", DataDir()}).exitCode,
                  0);
    }
    EXPECT_EQ(testsupport::Read(fs::path(DataDir()) / "springshot.log"), "the last game\n");
    EXPECT_FALSE(fs::exists(fs::path(DataDir()) / "springshot.prev.log"));
    const fs::path none = dir_ / "none";
    EXPECT_EQ(Run({"saves", "show", "--data-dir", none.string()}).exitCode, 0);
    EXPECT_EQ(Run({"assets", "check", "--assets", assets, "--data-dir", none.string()}).exitCode,
              0);
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(Cli, SavesShowNamesEveryDamagedFile) {
    Write("data/userPreferences.dat", "");
    Write("data/su.dat", "not base64");
    Write("data/seenads.dat", "{\"listOfVisitedAds\": [");
    const test::RunResult r = Run({"saves", "show", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 1);
    for (const char* file : {"userPreferences.dat", "su.dat", "seenads.dat"})
        EXPECT_NE(r.err.find(file + std::string(": cannot be decoded")), std::string::npos)
            << file << ": " << r.err;
    // One line for each file: the command goes on after the first damaged one and reports them all
    // in a single run.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    EXPECT_EQ(r.out, "");
}

// Whether some program holds the data folder's lock: the test's own attempt to take it fails.
bool FolderHeld(const fs::path& folder) {
    // Opened without O_CREAT, so asking never creates the lock file; a folder no game has used yet
    // has none and counts as free.
    const int fd = ::open((folder / "springshot.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // LOCK_NB makes flock fail at once where it would otherwise wait for the holder. If the try
    // succeeds, the lock is really taken, and closing the descriptor gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// One game per data folder: a second one is refused and says by whom, the read-only tools still
// run, another folder plays at once, and the lock goes with the first game however it ends.
TEST_F(Cli, ASecondGameOnADataFolderInUseIsRefusedUntilTheFirstEnds) {
    test::Process first;
    ASSERT_TRUE(first.Start({SPRINGSHOT_BINARY, "--headless", "--scene", "scenes/sandbox.json",
                             "--frames", "100000000", "--data-dir", DataDir()},
                            (dir_ / "first.out").string(), (dir_ / "first.err").string()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!FolderHeld(DataDir()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(FolderHeld(DataDir())) << testsupport::Read(dir_ / "first.err");
    const std::string logBefore = testsupport::Read(fs::path(DataDir()) / "springshot.log");

    const test::RunResult second = Run({"--headless", "--frames", "1", "--data-dir", DataDir()});
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("is in use by another Springshot"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(DataDir()), std::string::npos) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    // The refused game touched neither the first one's log nor its saves.
    EXPECT_EQ(testsupport::Read(fs::path(DataDir()) / "springshot.log"), logBefore);
    EXPECT_FALSE(fs::exists(fs::path(DataDir()) / "springshot.prev.log"));

    EXPECT_EQ(Run({"saves", "show", "--data-dir", DataDir()}).exitCode, 0);
    // The fixture's small assets folder: the check's lock, not the shipped assets, is tested.
    EXPECT_EQ(
        Run({"assets", "check", "--assets", (dir_ / "assets").string(), "--data-dir", DataDir()})
            .exitCode,
        0);
    EXPECT_EQ(
        Run({"--headless", "--frames", "1", "--data-dir", (dir_ / "other").string()}).exitCode, 0);

    // A crash: nothing runs the game's own clean-up.
    first.Kill(SIGKILL);
    const test::RunResult after = Run({"--headless", "--frames", "1", "--data-dir", DataDir()});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// A temporary left by a game killed while it saved goes at the next start; the saves stay.
TEST_F(Cli, AStartRemovesTheTemporariesOfASaveCutShort) {
    const fs::path data = DataDir();
    // Two shapes of temporary name, with and without a random ending, and both have to go.
    // notes.txt stands for a file the game does not know, which the clean-up must leave alone.
    Write("data/su.dat.tmp.Ab12Cd", "half");
    Write("data/userPreferences.dat.tmp", "half");
    Write("data/notes.txt", "the player's");
    ASSERT_EQ(Run({"--headless", "--frames", "1", "--data-dir", DataDir()}).exitCode, 0);
    EXPECT_FALSE(fs::exists(data / "su.dat.tmp.Ab12Cd"));
    EXPECT_FALSE(fs::exists(data / "userPreferences.dat.tmp"));
    EXPECT_EQ(testsupport::Read(data / "notes.txt"), "the player's");
    // The read-only tools leave them for the game.
    Write("data/su.dat.tmp.Ef34Gh", "half");
    // Only the file's survival matters here: a temporary might belong to a game that is saving at
    // that moment, so a tool that just reads must not delete it.
    Run({"saves", "show", "--data-dir", DataDir()});
    EXPECT_TRUE(fs::exists(data / "su.dat.tmp.Ef34Gh"));
}

TEST_F(Cli, SavesShowRefusesADataDirThatIsNotAFolder) {
    const fs::path file = Write("plain.txt", "a file");
    // The option is tried after and before the command, as both places have to reach the same
    // check.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"saves", "show", "--data-dir", file.string()},
          std::vector<std::string>{"--data-dir", file.string(), "saves", "show"}}) {
        const test::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.err.find(file.string() + " is not a folder"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // The refused path keeps its content; the program must not replace the file with a folder.
        EXPECT_EQ(testsupport::Read(file), "a file");
    }
}

TEST_F(Cli, SavesShowHelpListsItsOptions) {
    const test::RunResult r = Run({"saves", "show", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << r.out;
    // Given after the command it is the folder shown.
    Write("data/seenads.dat", R"({"listOfVisitedAds":["x"]})");
    // Checks that the option listed by the help is really honoured in this position: "x" is found
    // only in the file just written.
    const test::RunResult shown = Run({"saves", "show", "--data-dir", DataDir()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"x\""), std::string::npos) << shown.out;
}

// `saves` does nothing by itself and needs a command after it, so leaving that out counts as wrong
// arguments.
TEST_F(Cli, SavesWithoutShowGivesUsageAndExitsTwo) {
    const test::RunResult r = Run({"saves", "--data-dir", DataDir()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
}

}  // namespace
