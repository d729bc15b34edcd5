// The level builder: descriptions a designer writes, and the mistakes it refuses with a message
// that says what is wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level_builder.hpp"

namespace {

using levels::Json;

// Three bots, a straight start and a straight finish: the smallest level that builds.
Json Minimal() {
    return Json::parse(R"({
      "track": [{"straight": 20}, {"straight": 14}],
      "hazards": [{"bumper": 10}],
      "checkpoints": [8],
      "bots": [{"lane": -1.5}, {"lane": 1.5}, {"lane": 0.8}]
    })");
}

const Json* Find(const Json& objects, const std::string& name) {
    for (const Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children"))
            if (const Json* found = Find(o["children"], name)) return found;
    }
    return nullptr;
}

TEST(LevelBuilderTest, ASceneHasEveryPartOfALevel) {
    const levels::BuiltLevel built = levels::BuildLevel(Minimal(), "level_99");
    const Json& objects = built.scene["objects"];
    for (const char* name : {"Main Camera", "Track", "Ground", "Check Point 1", "Finish Line",
                             "Player Spawn", "Bot 3 Spawn", "Bot 1 Line", "Hazards", "Race"})
        EXPECT_NE(Find(objects, name), nullptr) << name;
    const Json* ground = Find(objects, "Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ((*ground)["components"][0]["type"], "GroundColliderGenerator");
    EXPECT_EQ((*ground)["components"][1]["sharedMesh"],
              "assets/meshes/levels/level_99_ground.json");
    // The pieces keep their meshes; their colliders are off, as the generator leaves them.
    for (const Json& piece : (*ground)["children"])
        EXPECT_FALSE(piece["components"][1]["enabled"].get<bool>()) << piece["name"];
}

TEST(LevelBuilderTest, PiecesMeetingAtAJointShareTheirVertices) {
    // Two straights of the same width: the four corners where they meet are welded, so
    // 8 + 8 - 4 vertices remain; each box keeps its top and sides (three quads).
    const levels::BuiltLevel built = levels::BuildLevel(Minimal(), "level_99");
    EXPECT_EQ(built.groundMesh["vertices"].size(), 12u);
    EXPECT_EQ(built.groundMesh["triangles"].size(), 2u * 18u);
}

TEST(LevelBuilderTest, ABotTakesItsOwnPaceFromItsLine) {
    Json d = Minimal();
    d["bots"][1] = Json::parse(R"({"lane": 1.5, "time": 0.4, "hold": 0.2, "move": 0.9,
                                   "error": 0.8, "spacing": 7})");
    const levels::BuiltLevel built = levels::BuildLevel(d, "x");
    const Json* line = Find(built.scene["objects"], "Bot 2 Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((*line)["components"][0]["spacing"], 7.0);
    const Json& tuning = (*line)["components"][1];
    EXPECT_EQ(tuning["type"], "BotTuning");
    EXPECT_EQ(tuning["FlickingTime"], 0.4);
    EXPECT_EQ(tuning["FlickingDelay"], 0.2);
    EXPECT_EQ(tuning["MoveDelay"], 0.9);
    EXPECT_EQ(tuning["ErrorVector"], Json::parse("[0.8, 0, 0.8]"));
}

TEST(LevelBuilderTest, ARebuildGivesTheSameText) {
    const std::string a = levels::Serialise(levels::BuildLevel(Minimal(), "x").scene);
    const std::string b = levels::Serialise(levels::BuildLevel(Minimal(), "x").scene);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.back(), '\n');
}

struct BadDescription {
    const char* what;
    const char* patch;  // merged into the minimal description
    const char* message;
};

class LevelBuilderErrorTest : public ::testing::TestWithParam<BadDescription> {};

TEST_P(LevelBuilderErrorTest, IsRefusedWithAMessage) {
    Json d = Minimal();
    d.update(Json::parse(GetParam().patch));
    try {
        levels::BuildLevel(d, "x");
        FAIL() << "built";
    } catch (const levels::BuildError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, LevelBuilderErrorTest,
    ::testing::Values(
        BadDescription{"unknown key", R"({"speed": 3})", "unknown key \"speed\""},
        BadDescription{"two bots", R"({"bots": [{}, {}]})", "three to five bots"},
        BadDescription{"six bots", R"({"bots": [{}, {}, {}, {}, {}, {}]})", "three to five"},
        BadDescription{"no track", R"({"track": []})", "\"track\" needs pieces"},
        BadDescription{"unknown piece", R"({"track": [{"loop": 3}, {"straight": 14}]})",
                       "none of straight"},
        BadDescription{"ends on a gap", R"({"track": [{"straight": 20}, {"gap": 3}]})",
                       "must end on a straight"},
        BadDescription{"short finish", R"({"track": [{"straight": 20}, {"straight": 6}]})",
                       "at least 12 long"},
        BadDescription{"turns too far",
                       R"({"track": [{"straight": 9}, {"turn": 40}, {"straight": 20}]})",
                       "at most 35 degrees"},
        BadDescription{"checkpoint over a gap",
                       R"({"track": [{"straight": 9}, {"gap": 3}, {"straight": 20}],
                           "checkpoints": [10]})",
                       "over a gap"},
        BadDescription{"checkpoints out of order", R"({"checkpoints": [12, 8]})", "in order"},
        BadDescription{"hazard off the track", R"({"hazards": [{"pillar": 90}]})", "off the track"},
        BadDescription{"unknown hazard", R"({"hazards": [{"saw": 5}]})", "unknown hazard"},
        BadDescription{"no hazard", R"({"hazards": []})", "at least one hazard"},
        BadDescription{"lane off the road", R"({"player": {"lane": 2.9}})", "off the track"},
        BadDescription{"platform mode", R"({"track": [{"straight": 9},
                           {"platform": 4, "mode": "Spin"}, {"straight": 20}]})",
                       "Reverse, Loop or OneShot"},
        BadDescription{"steep ramp",
                       R"({"track": [{"straight": 9}, {"ramp": 3, "rise": -1}, {"straight": 20}]})",
                       "at most 3 in 10"},
        BadDescription{"width not a number", R"({"width": "wide"})", "must be a number"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(LevelBuilderCheckTest, TheCommittedLevelsAreTheBuildsOfTheirDescriptions) {
    EXPECT_EQ(levels::CheckBuilt(SPRINGSHOT_ASSETS), std::vector<std::string>{});
}

TEST(LevelBuilderCheckTest, AnEditedDescriptionMakesItsSceneStale) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("springshot_levels_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "levels" / "src");
    { std::ofstream(root / "levels" / "src" / "level_01.json") << Minimal().dump(); }
    for (const levels::BuiltFile& f : levels::BuildAll(root)) {
        std::filesystem::create_directories((root / f.path).parent_path());
        std::ofstream(root / f.path) << f.text;
    }
    EXPECT_TRUE(levels::CheckBuilt(root).empty());
    Json edited = Minimal();
    edited["checkpoints"] = Json::array({9});
    { std::ofstream(root / "levels" / "src" / "level_01.json") << edited.dump(); }
    const std::vector<std::string> problems = levels::CheckBuilt(root);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("scenes/levels/level_01.json"), std::string::npos);
    std::filesystem::remove(root / "meshes" / "track_box.json");
    EXPECT_EQ(levels::CheckBuilt(root).size(), 2u);  // a missing file counts too
    std::filesystem::remove_all(root);
}

}  // namespace
