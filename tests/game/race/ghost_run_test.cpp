// The ghost file: what a good one gives back, the poses between samples, and a refusal with its
// reason for every kind of damaged or foreign file.

#include "game/race/ghost_run.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/scratch_folder.hpp"

namespace {

// Three poses 0.2 s apart at z = 0, 2 and 4, so the last one falls on the finish time of 0.4. Only
// the last is turned, by 90 degrees about y, which makes the first gap a check of the position and
// the second a check of the rotation.
GhostRun Straight() {
    GhostRun run;
    run.level = "level_02";
    run.finishTime = 0.4f;
    run.interval = 0.2f;
    run.poses = {{{0, 0, 0}, {1, 0, 0, 0}},
                 {{0, 0, 2}, {1, 0, 0, 0}},
                 {{0, 0, 4}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))}};
    return run;
}

TEST(GhostRun, PosesBetweenSamplesAreBlendedAndHeldBeforeTheStartAndAfterTheEnd) {
    const GhostRun run = Straight();
    EXPECT_FLOAT_EQ(run.PoseAt(0.1f).position.z, 1.0f);
    EXPECT_FLOAT_EQ(run.PoseAt(-5.0f).position.z, 0.0f);
    EXPECT_FLOAT_EQ(run.PoseAt(99.0f).position.z, 4.0f);
    // glm::angle gives the whole turn whatever its axis, which equals the yaw here because the
    // only turn is about y. 0.3 lies halfway between the samples at 0.2 (0 degrees) and 0.4 (90
    // degrees), hence 45.
    const float yaw = glm::degrees(glm::angle(run.PoseAt(0.3f).rotation));
    EXPECT_NEAR(yaw, 45.0f, 0.1f);
    // A run without poses has nothing to blend or hold, so it answers with the origin.
    EXPECT_EQ(GhostRun{}.PoseAt(1.0f).position, engine::Vector3(0.0f));
}

TEST(GhostRun, ASavedGhostLoadsBackTheSame) {
    testsupport::ScratchFolder folder("ghost");
    const GhostRun run = Straight();
    const auto file = folder.path() / GhostRun::FileNameFor(run.level);
    run.Save(file);
    std::string error;
    // Starts as true so that the check below proves a successful Load clears it.
    bool missing = true;
    const auto back = GhostRun::Load(file, "level_02", error, missing);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(missing);
    EXPECT_EQ(back->finishTime, run.finishTime);
    ASSERT_EQ(back->poses.size(), 3u);
    EXPECT_EQ(back->poses[2].position, run.poses[2].position);
    EXPECT_NEAR(back->poses[2].rotation.y, run.poses[2].rotation.y, 1e-6f);

    // This level was never saved. The flag is false from the load above, so it has to be set again
    // here: an absent file is told apart from a damaged one.
    EXPECT_FALSE(GhostRun::Load(folder.path() / "ghost_level_03.json", "level_03", error, missing));
    EXPECT_TRUE(missing);
}

struct Hostile {
    const char* what;
    // A std::string and not a C string, because the binary case holds a zero byte.
    std::string text;
    std::string reason;  // the start of the error
};

class GhostRunHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(GhostRunHostile, IsRefusedWithItsReason) {
    testsupport::ScratchFolder folder("ghost");
    const auto file = folder.Write("ghost_level_02.json", GetParam().text);
    std::string error;
    bool missing = true;
    EXPECT_FALSE(GhostRun::Load(file, "level_02", error, missing)) << GetParam().what;
    EXPECT_FALSE(missing);
    // Only the start is compared, so the tail of a message may change freely. An error shorter
    // than the reason leaves substr with a shorter string, which fails the comparison without
    // throwing.
    EXPECT_EQ(error.substr(0, GetParam().reason.size()), GetParam().reason)
        << GetParam().what << ": " << error;
}

// Left open after the comma: a case appends its poses and the closing brace.
const std::string kHead = R"({"ghost": 1, "level": "level_02", "finishTime": 1, "interval": 0.2, )";

// The binary case passes its length of 3, since a plain literal would end at its first zero byte.
// The infinite interval cuts the head before its own interval and puts in 1e999, which is beyond
// the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Files, GhostRunHostile,
    ::testing::Values(
        Hostile{"empty", "", "not valid JSON"},
        Hostile{"binary", std::string("\0\x9f\x92", 3), "not valid JSON"},
        Hostile{"an array", "[]", "not a ghost: the file is not a JSON object"},
        Hostile{"a save record", R"({"levelId": 3})", "not a ghost of this game"},
        Hostile{"another format", R"({"ghost": 2})", "not a ghost of this game"},
        Hostile{"another level", R"({"ghost": 1, "level": "level_07"})",
                "the ghost of \"level_07\", not of \"level_02\""},
        Hostile{"no finish", R"({"ghost": 1, "level": "level_02", "finishTime": -1})",
                "\"finishTime\" must be"},
        Hostile{"infinite interval",
                kHead.substr(0, kHead.find("\"interval\"")) + R"("interval": 1e999, "poses": []})",
                "/interval: not valid JSON"},
        Hostile{"no interval",
                R"({"ghost": 1, "level": "level_02", "finishTime": 1, "interval": 0})",
                "\"interval\" must be"},
        Hostile{"no poses", kHead + R"("poses": []})", "\"poses\" must be a list"},
        Hostile{"too many poses",
                kHead + R"("poses": [)" +
                    [] {
                        // Nine well-formed poses, with a comma before each but the first. At 0.2 s
                        // a finish time of 1 spans five intervals, so nine are too many and the
                        // count alone is at fault.
                        std::string s;
                        for (int i = 0; i < 9; ++i)
                            s += std::string(i ? "," : "") + "[0,0,0,0,0,0,1]";
                        return s;
                    }() +
                    "]}",
                "more poses than the finish time holds"},
        Hostile{"short pose", kHead + R"("poses": [[0, 0, 0]]})", "pose 0 must be"},
        Hostile{"far away", kHead + R"("poses": [[1e9, 0, 0, 0, 0, 0, 1]]})", "pose 0 must be"},
        Hostile{"text in a pose", kHead + R"("poses": [["a", 0, 0, 0, 0, 0, 1]]})",
                "pose 0 must be"},
        Hostile{"no rotation", kHead + R"("poses": [[0, 0, 0, 0, 0, 0, 0]]})",
                "pose 0 has no rotation"}),
    [](const ::testing::TestParamInfo<Hostile>& info) {
        // gtest takes only letters, digits and underscores in these names and needs them unique,
        // so "a save record" becomes "a_save_record". Two cases must not differ in punctuation
        // alone.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
