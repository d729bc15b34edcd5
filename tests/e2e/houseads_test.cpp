// House adverts end to end: the development server answers from a scenario and the game, run
// offscreen against it, shows what comes back; every broken answer ends with no advert, no
// crash and the watched list as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/image.hpp"
#include "support/process.hpp"
#include "support/scratch_folder.hpp"
#include "support/wait.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The example scenario: a full-screen start advert and a special banner.
json Scenario() {
    std::ifstream in(std::string(SPRINGSHOT_SOURCE_DIR) + "/tools/houseads-server/example.json");
    return json::parse(in);
}

class HouseAds : public ::testing::Test {
protected:
    void SetUp() override { dir_ = scratch_.path(); }
    void TearDown() override { servers_.clear(); }

    // Starts a server on a free port; its address, or empty when it did not come up.
    std::string Serve(const json& scenario, const std::string& name) {
        const fs::path file = dir_ / (name + ".json");
        std::ofstream(file) << scenario.dump();
        servers_.emplace_back();
        const fs::path out = dir_ / (name + ".server.out");
        servers_.back().Start(
            {SPRINGSHOT_HOUSEADS_SERVER, "--scenario", file.string(), "--port", "0"}, out.string(),
            (dir_ / (name + ".server.log")).string());
        std::string address;
        testsupport::WaitUntil([&] {
            const std::string text = testsupport::Read(out);
            const auto at = text.find("listening on ");
            if (at == std::string::npos || text.find('\n', at) == std::string::npos) return false;
            address = text.substr(at + 13, text.find('\n', at) - at - 13);
            return true;
        });
        return address;
    }
    // Release settings that aim the game at `server`.
    std::string Settings(const std::string& server, const std::string& name) {
        std::ifstream in(std::string(SPRINGSHOT_ASSETS) + "/settings/release.json");
        json release = json::parse(in);
        release["houseAdsServer"] = server;
        const fs::path file = dir_ / (name + ".settings.json");
        std::ofstream(file) << release.dump();
        return file.string();
    }
    // Starts the game offscreen in the test menu until its house adverts are decided (each shown
    // or dropped), its screenshot that frame's. A minute is only there for a hang: every transfer
    // gives up after five seconds.
    test::Process Game(const std::string& settings, const std::string& name) {
        fs::create_directories(Data(name));
        test::Process p;
        p.Start({SPRINGSHOT_BINARY, "--offscreen", "--frames", "3600", "--until", "HouseAdsDecided",
                 "--trace", (dir_ / (name + ".trace")).string(), "--scene",
                 std::string(SPRINGSHOT_TEST_SCENES) + "/houseads/MainMenu.json", "--settings",
                 settings, "--data-dir", Data(name).string(), "--screenshot",
                 (dir_ / (name + ".png")).string(), "--log-level", "error"},
                (dir_ / (name + ".out")).string(), (dir_ / (name + ".err")).string());
        return p;
    }
    // The house adverts the run's trace shows shown and dropped, "HouseAdShown springshot_banner"
    // and the like, sorted (answers come in either order); "not decided" first when the run ended
    // before every advert was.
    std::vector<std::string> Settled(const std::string& name) {
        std::vector<std::string> events;
        bool decided = false;
        std::ifstream in(dir_ / (name + ".trace"));
        for (std::string line; std::getline(in, line);) {
            const json e = json::parse(line);
            const std::string event = e["event"];
            if (event == "HouseAdsDecided") decided = true;
            if (event == "HouseAdShown" || event == "HouseAdDropped")
                events.push_back(event + " " + e["ad"].get<std::string>());
        }
        std::sort(events.begin(), events.end());
        if (!decided) events.insert(events.begin(), "not decided");
        return events;
    }
    fs::path Data(const std::string& name) const { return dir_ / (name + ".data"); }
    engine::Image Shot(const std::string& name) {
        std::string error;
        return engine::Image::Load(dir_ / (name + ".png"), error);
    }
    std::string ServerLog(const std::string& name) {
        return testsupport::Read(dir_ / (name + ".server.log"));
    }

    testsupport::ScratchFolder scratch_{"houseads"};

    fs::path dir_;
    std::vector<test::Process> servers_;
};

// Centre of a 540x960 shot: the full-screen picture (orange with blue stripes) when it is up.
// The centre pixel as "r g b", for the message of a failed look.
std::string CentreOf(const engine::Image& shot) {
    const std::uint8_t* p = shot.At(shot.width / 2, shot.height / 2);
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}
bool ShowsThePanel(const engine::Image& shot) {
    const std::uint8_t* p = shot.At(shot.width / 2, shot.height / 2);
    const bool orange = p[0] > 200 && p[1] > 120 && p[1] < 220 && p[2] < 100;
    const bool stripe = p[0] < 90 && p[2] > 150;
    return orange || stripe;
}

TEST_F(HouseAds, TheMenuShowsTheFullScreenAdvertAndTheBannerUntilItIsClickedThrough) {
    const std::string server = Serve(Scenario(), "ok");
    ASSERT_FALSE(server.empty());
    const std::string settings = Settings(server, "ok");
    test::Process first = Game(settings, "first");
    ASSERT_EQ(first.Wait(), 0) << testsupport::Read(dir_ / "first.err");
    // The panel once faded in, the banner once in its slot.
    EXPECT_EQ(Settled("first"), (std::vector<std::string>{"HouseAdShown springshot_banner",
                                                          "HouseAdShown springshot_summer_cup"}));
    const engine::Image shot = Shot("first");
    ASSERT_EQ(shot.width, 540);
    EXPECT_TRUE(ShowsThePanel(shot)) << "centre " << CentreOf(shot);
    const std::string log = ServerLog("ok");
    EXPECT_NE(log.find("AdTypeRequest=1&ApplicationID=com.springshot.game&ValueOfRequest=0"
                       "&PlatfromID=1 body 1 bytes"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("AdTypeRequest=3&"), std::string::npos);
    for (const char* picture : {"summer.png", "close.png", "close_pressed.png", "banner.png"})
        EXPECT_NE(log.find(picture), std::string::npos) << picture;

    // Clicked through on an earlier start: the panel stays away; the banner still shows.
    fs::create_directories(Data("second"));
    std::ofstream(Data("second") / "seenads.dat")
        << R"({"listOfVisitedAds":["springshot_summer_cup"]})";
    test::Process second = Game(settings, "second");
    ASSERT_EQ(second.Wait(), 0) << testsupport::Read(dir_ / "second.err");
    EXPECT_EQ(Settled("second"), (std::vector<std::string>{"HouseAdDropped springshot_summer_cup",
                                                           "HouseAdShown springshot_banner"}));
    EXPECT_FALSE(ShowsThePanel(Shot("second")));
    // The banner slot near the bottom: blue with white stripes, over the green background.
    const engine::Image again = Shot("second");
    const std::uint8_t* slot = again.At(again.width / 2, again.height - 150);
    EXPECT_FALSE(slot[1] > 120 && slot[0] < 60 && slot[2] < 110) << "still the background";
    EXPECT_EQ(testsupport::Read(Data("second") / "seenads.dat"),
              R"({"listOfVisitedAds":["springshot_summer_cup"]})");
}

TEST_F(HouseAds, EveryBrokenAnswerEndsWithNoAdvertAndTheWatchedListKept) {
    struct Fault {
        const char* name;
        std::function<void(json&)> change;
    };
    auto start = [](json& s) -> json& { return s["adTypes"]["1"]; };
    auto picture = [](json& s) -> json& { return s["pictures"]["/pictures/summer.png"]; };
    const std::vector<Fault> faults = {
        {"server_down", nullptr},
        {"status_500", [&](json& s) { start(s)["status"] = 500; }},
        {"status_404", [&](json& s) { start(s)["status"] = 404; }},
        {"not_json",
         [&](json& s) {
             start(s) = {{"body", "<html>oops</html>"}};
         }},
        {"empty_body",
         [&](json& s) {
             start(s) = {{"body", ""}};
         }},
        {"ten_seconds_late", [&](json& s) { start(s)["delayMs"] = 10000; }},
        {"picture_not_an_image",
         [&](json& s) {
             picture(s) = {{"body", "GIF89a but no"}};
         }},
        {"picture_of_100_mb",
         [&](json& s) {
             picture(s) = {{"bytes", 100 * 1024 * 1024}};
         }},
        {"picture_truncated", [&](json& s) { picture(s)["truncateTo"] = 300; }},
        {"picture_stalls_mid_body",
         [&](json& s) { picture(s)["stallAfter"] = 500, picture(s)["stallMs"] = 15000; }},
    };
    const std::string kept = R"({"listOfVisitedAds":["older_advert"]})";
    std::vector<test::Process> games;
    for (const Fault& f : faults) {
        std::string server = "http://127.0.0.1:9";  // the discard port: nothing answers
        if (f.change) {
            json scenario = Scenario();
            scenario["adTypes"].erase("3");  // the start advert alone
            f.change(scenario);
            server = Serve(scenario, f.name);
            ASSERT_FALSE(server.empty()) << f.name;
        }
        fs::create_directories(Data(f.name));
        std::ofstream(Data(f.name) / "seenads.dat") << kept;
        games.push_back(Game(Settings(server, f.name), f.name));
    }
    for (size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(games[i].Wait(), 0)
            << faults[i].name << ": "
            << testsupport::Read(dir_ / (std::string(faults[i].name) + ".err"));
        // Both adverts asked for dropped (the special one has no answer), decided in the run.
        const std::vector<std::string> settled = Settled(faults[i].name);
        ASSERT_EQ(settled.size(), 2u) << faults[i].name << ": " << settled.front();
        for (const std::string& e : settled)
            EXPECT_EQ(e.rfind("HouseAdDropped ", 0), 0u) << faults[i].name << ": " << e;
        const engine::Image shot = Shot(faults[i].name);
        ASSERT_FALSE(shot.empty()) << faults[i].name;
        EXPECT_FALSE(ShowsThePanel(shot)) << faults[i].name;
        EXPECT_EQ(testsupport::Read(Data(faults[i].name) / "seenads.dat"), kept) << faults[i].name;
    }
}

}  // namespace
