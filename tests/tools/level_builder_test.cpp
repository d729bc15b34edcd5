// The level builder: descriptions a designer writes, and the mistakes it refuses with a message
// that says what is wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/levels/level_builder.hpp"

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

// A bot runs into a bumper standing in its lane and stops there, flick after flick: its line
// swerves round the bumper instead, clear of it by the car's half width and room for its aim,
// and a lane that passes beside the bumper runs straight on.
TEST(LevelBuilderTest, ALaneSwervesRoundABumperInIt) {
    Json d = Minimal();  // the bumper stands in the middle, 10 along
    d["bots"][2]["lane"] = 0.3;
    const levels::BuiltLevel built = levels::BuildLevel(d, "x");
    auto widest = [&](const std::string& line) {
        const Json* o = Find(built.scene["objects"], line);
        double far = 0;
        for (const Json& p : (*o)["components"][0]["controlPoints"])
            if (p[2].get<double>() > 6.5 && p[2].get<double>() < 11.6)
                far = std::max(far, std::abs(p[0].get<double>()));
        return far;
    };
    EXPECT_GE(widest("Bot 3 Line"), 0.5 + 0.45 + 0.5) << "runs into the bumper";
    EXPECT_GE(widest("Player Line"), 0.5 + 0.45 + 0.5);
    EXPECT_EQ(widest("Bot 1 Line"), 1.5) << "beside the bumper it runs straight";
}

TEST(LevelBuilderTest, ARebuildGivesTheSameText) {
    const std::string a = levels::Serialise(levels::BuildLevel(Minimal(), "x").scene);
    const std::string b = levels::Serialise(levels::BuildLevel(Minimal(), "x").scene);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.back(), '\n');
}

// A description with every kind of ground a kerb runs along: straights, a ramp up and down, a
// turn, a gap.
Json Varied() {
    Json d = Minimal();
    d["track"] = Json::parse(R"([{"straight": 12}, {"ramp": 5, "rise": 1}, {"straight": 6},
                                 {"turn": 20}, {"straight": 8}, {"gap": 2}, {"ramp": 5, "rise": -1},
                                 {"straight": 16}])");
    d["checkpoints"] = Json::array({8});
    return d;
}

glm::dvec3 Point(const Json& v) {
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

// The height of the ground mesh's top straight under (x, z), if any of its faces turned up
// lies there.
std::optional<double> GroundTopAt(const Json& ground, double x, double z) {
    const Json& v = ground["vertices"];
    const Json& t = ground["triangles"];
    std::optional<double> best;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::dvec3 a = Point(v[t[i].get<size_t>()]), b = Point(v[t[i + 1].get<size_t>()]),
                         c = Point(v[t[i + 2].get<size_t>()]);
        const glm::dvec3 n = glm::cross(b - a, c - a);
        if (std::abs(n.y) < 0.5 * glm::length(n)) continue;  // a side, not a top
        // Barycentric in the xz plane, with a hair of slack at the edges.
        const double d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        const double l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        const double l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        const double l3 = 1 - l1 - l2;
        if (l1 < -1e-3 || l2 < -1e-3 || l3 < -1e-3) continue;
        const double y = l1 * a.y + l2 * b.y + l3 * c.y;
        if (!best || y > *best) best = y;
    }
    return best;
}

// Beside a gap there is no corner to round: a turn there lays no disc out over the gap.
TEST(LevelBuilderTest, ATurnBesideAGapLaysNoCorner) {
    Json d = Minimal();
    d["track"] = Json::parse(R"([{"straight": 12}, {"turn": 15}, {"gap": 3}, {"straight": 10},
        {"turn": -15}, {"straight": 16}])");
    const levels::BuiltLevel built = levels::BuildLevel(d, "level_99");
    const Json* ground = Find(built.scene["objects"], "Ground");
    ASSERT_NE(ground, nullptr);
    int corners = 0;
    for (const Json& piece : (*ground)["children"])
        corners += piece["name"].get<std::string>().rfind("Corner", 0) == 0 ? 1 : 0;
    EXPECT_EQ(corners, 1) << "only the turn between two straights";
}

// Distance in the ground plane from (x, z) to a polyline.
double DistanceTo(const std::vector<glm::dvec2>& line, glm::dvec2 p) {
    double best = 1e9;
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::dvec2 a = line[i - 1], ab = line[i] - a;
        const double t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0, 1.0);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

// A narrow road that snakes both ways, bends of 25 and 50 degrees: its ground reaches no further
// than half the width from the centre line (no wedge sticks out at a joint) and leaves no gap on
// the outside of a bend, and every kerb lies along an edge (none runs out across the road).
TEST(LevelBuilderTest, TurnsJoinSeamlessly) {
    Json d = Minimal();
    const double width = 5;
    d["width"] = width;
    d["track"] = Json::parse(R"([{"straight": 12}, {"turn": 25}, {"straight": 14},
        {"turn": -50}, {"straight": 14}, {"turn": 50}, {"straight": 14}, {"turn": -25},
        {"straight": 18}])");
    const levels::BuiltLevel built = levels::BuildLevel(d, "level_99");
    // The centre line, and the joints with the heading halfway round each bend.
    std::vector<glm::dvec2> line{{0, 0}};
    std::vector<std::pair<glm::dvec2, double>> bends;
    double heading = 0;
    for (const Json& piece : d["track"]) {
        if (piece.contains("turn")) {
            bends.push_back({line.back(), heading + piece["turn"].get<double>() / 2});
            heading += piece["turn"].get<double>();
            continue;
        }
        const double h = heading * M_PI / 180, length = piece["straight"].get<double>();
        line.push_back(line.back() + glm::dvec2(std::sin(h), std::cos(h)) * length);
    }
    const Json& ground = built.groundMesh;
    for (const Json& v : ground["vertices"]) {
        const glm::dvec3 p = Point(v);
        if (p.y < -0.05) continue;  // under the top
        EXPECT_LT(DistanceTo(line, {p.x, p.z}), width / 2 + 0.01)
            << "the ground sticks out at " << p.x << "," << p.z;
    }
    for (const auto& [joint, bisector] : bends) {
        const double h = bisector * M_PI / 180;
        for (double side : {-1.0, 1.0}) {
            const glm::dvec2 edge =
                joint + glm::dvec2(std::cos(h), -std::sin(h)) * side * (width / 2 - 0.1);
            EXPECT_TRUE(GroundTopAt(ground, edge.x, edge.y).has_value())
                << "a gap in the ground at " << edge.x << "," << edge.y;
        }
    }
    for (const Json* kerbs : {&built.kerbsRed, &built.kerbsWhite}) {
        const Json& v = (*kerbs)["vertices"];
        const Json& n = (*kerbs)["normals"];
        for (size_t i = 0; i < v.size(); ++i) {
            if (Point(n[i]).y < 0.5) continue;  // the side
            const glm::dvec3 p = Point(v[i]);
            const double off = DistanceTo(line, {p.x, p.z});
            EXPECT_GT(off, width / 2 - 0.4 - 0.05)
                << "a kerb across the road at " << p.x << "," << p.z;
            EXPECT_LT(off, width / 2 + 0.01) << "a kerb off the road at " << p.x << "," << p.z;
        }
    }
}

TEST(LevelBuilderTest, KerbsArePaintedOnTheTopTheCarsDriveOn) {
    const levels::BuiltLevel built = levels::BuildLevel(Varied(), "level_99");
    size_t painted = 0;
    for (const Json* kerbs : {&built.kerbsRed, &built.kerbsWhite}) {
        ASSERT_FALSE((*kerbs)["triangles"].empty());
        const Json& v = (*kerbs)["vertices"];
        const Json& n = (*kerbs)["normals"];
        ASSERT_EQ(v.size(), n.size());
        // Each stripe is quads of four corners: its top, then its face down the track's side.
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            if (Point(n[q]).y < 0.5) continue;  // the side
            glm::dvec3 middle{0};
            for (size_t k = 0; k < 4; ++k)
                middle += Point(v[q + k]) / 4.0;
            for (size_t k = 0; k < 4; ++k) {
                // A hair inwards: the outer corners lie on the very edge of the top.
                const glm::dvec3 p = glm::mix(Point(v[q + k]), middle, 0.02);
                const std::optional<double> top = GroundTopAt(built.groundMesh, p.x, p.z);
                ASSERT_TRUE(top.has_value()) << "a kerb over no track at " << p.x << "," << p.z;
                EXPECT_GT(p.y, *top) << p.x << "," << p.z;
                EXPECT_LT(p.y, *top + 0.03)
                    << "a kerb stands off the track at " << p.x << "," << p.z;
                ++painted;
            }
        }
    }
    EXPECT_GT(painted, 100u);
    // The scene draws both meshes, and they cast no shadow: they are paint.
    const Json* red = Find(built.scene["objects"], "Kerbs Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ((*red)["components"][0]["mesh"], "assets/meshes/levels/level_99_kerbs_red.json");
    EXPECT_FALSE((*red)["components"][0]["castShadows"].get<bool>());
}

TEST(LevelBuilderTest, TheCameraBehindACarPassesBetweenAndBeneathTheArches) {
    const levels::BuiltLevel built = levels::BuildLevel(Minimal(), "level_99");
    const Json& objects = built.scene["objects"];
    const Json* camera = Find(objects, "Main Camera");
    ASSERT_NE(camera, nullptr);
    glm::dvec3 offset{0};
    for (const Json& c : (*camera)["components"])
        if (c["type"] == "FollowCamera") offset = Point(c["followOffset"]);
    ASSERT_GT(offset.y, 0.0);
    for (const char* name : {"Start Arch", "Finish Arch"}) {
        const Json* arch = Find(objects, name);
        ASSERT_NE(arch, nullptr) << name;
        const glm::dvec3 at = Point((*arch)["transform"]["position"]);
        ASSERT_EQ((*arch)["children"].size(), 3u);
        for (const Json& part : (*arch)["children"]) {
            // Every part is solid where it is drawn: a unit box collider on its drawn box.
            EXPECT_EQ(part["components"][0]["primitive"], "Box");
            EXPECT_EQ(part["components"][1]["type"], "BoxCollider");
            EXPECT_FALSE(part["components"][1].contains("size"));
            const glm::dvec3 centre = at + Point(part["transform"]["position"]);
            const glm::dvec3 half = Point(part["transform"]["scale"]) / 2.0 + 0.5;  // a margin
            // Cars anywhere across the track, on it or jumping up to 1.5 over it, at the arch.
            for (double lane = -3; lane <= 3; lane += 0.25) {
                for (double lift = 0; lift <= 1.5; lift += 0.5) {
                    // Where the camera crosses the arch's plane on its way after the car.
                    const glm::dvec3 e =
                        at + glm::dvec3(lane, lift, 0) + glm::dvec3(offset.x, offset.y, 0) - centre;
                    EXPECT_FALSE(std::abs(e.x) < half.x && std::abs(e.y) < half.y)
                        << "the camera of a car at lane " << lane << " meets " << name << "/"
                        << part["name"];
                }
            }
        }
    }
}

// Behind a car 12 m before the finish, on the middle of the road, both finish posts are still
// on screen, on a 9:16 phone and on a 9:21 one: the gate reads as a gate from there on.
TEST(LevelBuilderTest, BothFinishPostsAreInViewFromTwelveMetresOnEveryPhoneShape) {
    const levels::BuiltLevel built = levels::BuildLevel(Minimal(), "level_99");
    const Json& objects = built.scene["objects"];
    const Json* camera = Find(objects, "Main Camera");
    const Json* arch = Find(objects, "Finish Arch");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(arch, nullptr);
    double fov = 60, minAcross = 0;
    glm::dvec3 offset{0}, lookAt{0};
    for (const Json& c : (*camera)["components"]) {
        if (c["type"] == "Camera") fov = c["fieldOfView"].get<double>();
        if (c["type"] != "FollowCamera") continue;
        offset = Point(c["followOffset"]);
        lookAt = Point(c["lookAtOffset"]);
        minAcross = c.value("minHorizontalFieldOfView", 0.0);
    }
    const double deg = 3.14159265358979323846 / 180.0;
    const glm::dvec3 gate = Point((*arch)["transform"]["position"]);  // the road runs along +z
    const glm::dvec3 car = gate - glm::dvec3(0, 0, 12);
    const glm::dvec3 eye = car + offset;
    const glm::dvec3 aim = car + lookAt - eye;
    const double view = std::atan2(aim.x, aim.z);
    for (double aspect : {9.0 / 16.0, 9.0 / 21.0}) {
        SCOPED_TRACE(aspect);
        const double across =
            std::max(2 * std::atan(std::tan(fov * deg / 2) * aspect), minAcross * deg);
        for (const char* name : {"Left Post", "Right Post"}) {
            const Json* post = Find((*arch)["children"], name);
            ASSERT_NE(post, nullptr) << name;
            const glm::dvec3 at = gate + Point((*post)["transform"]["position"]);
            // The post's face towards the road.
            const double inner =
                at.x - std::copysign(Point((*post)["transform"]["scale"]).x / 2, at.x);
            const double bearing = std::atan2(inner - eye.x, at.z - eye.z) - view;
            EXPECT_LT(std::abs(bearing), across / 2) << name << " is off screen";
        }
    }
}

// A flat box as drawn: its top's height and its footprint, turned by its heading.
struct Top {
    std::string name;
    glm::dvec3 centre, size;
    double heading;  // degrees about up
    bool moving = false;
    bool Covers(double x, double z) const {
        const double h = heading * 3.14159265358979323846 / 180.0;
        const double dx = x - centre.x, dz = z - centre.z;
        const double across = dx * std::cos(h) - dz * std::sin(h);
        const double along = dx * std::sin(h) + dz * std::cos(h);
        return std::abs(across) < size.x / 2 - 1e-3 && std::abs(along) < size.z / 2 - 1e-3;
    }
    double Height() const { return centre.y + size.y / 2; }
};

// Where a corner's pad or a moving platform (at any of its stops) overlaps another drawn top,
// one lies clearly above the other: the depth buffer can tell them apart, so they never flicker
// in turn.
TEST(LevelBuilderTest, NoTwoOverlappingTopsAreDrawnAtOneHeight) {
    Json d = Minimal();
    d["track"] = Json::parse(R"([{"straight": 12}, {"turn": 20}, {"straight": 8},
        {"turn": -20}, {"platform": 5, "mode": "Reverse", "size": 3.6, "travel": 2},
        {"straight": 8}, {"platform": 8, "mode": "Loop", "count": 2, "depth": 3, "travel": 1.4},
        {"straight": 16}])");
    const levels::BuiltLevel built = levels::BuildLevel(d, "level_99");
    const Json& objects = built.scene["objects"];
    std::vector<Top> tops;
    for (const Json& piece : (*Find(objects, "Ground"))["children"]) {
        if (piece["components"][0]["primitive"] != "Box") continue;
        const Json& t = piece["transform"];
        tops.push_back({piece["name"], Point(t["position"]), Point(t["scale"]),
                        t.contains("rotation") ? t["rotation"][1].get<double>() : 0.0});
    }
    size_t platforms = 0;
    for (const Json& o : (*Find(objects, "Hazards"))["children"]) {
        if (!o.contains("components") || o["components"][0]["type"] != "Guideway") continue;
        ++platforms;
        const glm::dvec3 rail = Point(o["transform"]["position"]);
        const double h =
            o["transform"].contains("rotation") ? o["transform"]["rotation"][1].get<double>() : 0.0;
        const double r = h * 3.14159265358979323846 / 180.0;
        const glm::dvec3 size = Point(o["children"][0]["transform"]["scale"]);
        for (const Json& stop : o["components"][0]["points"]) {
            const glm::dvec3 l = Point(stop);
            const glm::dvec3 at = rail + glm::dvec3(l.x * std::cos(r) + l.z * std::sin(r), l.y,
                                                    -l.x * std::sin(r) + l.z * std::cos(r));
            tops.push_back({o["name"].get<std::string>() + " stop", at, size, h, true});
        }
    }
    ASSERT_EQ(platforms, 3u);
    size_t overlaps = 0;
    for (double x = -6; x <= 6; x += 0.25) {
        for (double z = 0; z <= 80; z += 0.25) {
            for (size_t i = 0; i < tops.size(); ++i) {
                for (size_t j = i + 1; j < tops.size(); ++j) {
                    // Stops of platforms are not there at once: only the road is always there.
                    if (tops[i].moving && tops[j].moving) continue;
                    // Pads and platforms against the rest (two stretches meeting at a corner
                    // still share a sliver inside it).
                    const auto laid = [](const Top& t) {
                        return t.moving || t.name.rfind("Corner", 0) == 0;
                    };
                    if (!laid(tops[i]) && !laid(tops[j])) continue;
                    if (!tops[i].Covers(x, z) || !tops[j].Covers(x, z)) continue;
                    ++overlaps;
                    ASSERT_GT(std::abs(tops[i].Height() - tops[j].Height()), 0.005)
                        << tops[i].name << " and " << tops[j].name << " at " << x << "," << z;
                }
            }
        }
    }
    EXPECT_GT(overlaps, 0u) << "the corner pads overlap what they join";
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
        BadDescription{"width not a number", R"({"width": "wide"})", "must be a number"},
        BadDescription{"unknown sky", R"({"sky": "night"})", "day, evening, dawn or dusk"},
        BadDescription{"unknown theme", R"({"theme": "moon"})", "no theme \"moon\""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(LevelBuilderCheckTest, TheCommittedLevelsAreTheBuildsOfTheirDescriptions) {
    EXPECT_EQ(levels::CheckBuilt(SPRINGSHOT_ASSETS), std::vector<std::string>{});
}

// A theme gives its sky and what stands beside the track: one drawn mesh, without a collider,
// off the road; the description's own sky wins over the theme's.
TEST(LevelBuilderTest, AThemeBringsItsSkyAndItsSurroundings) {
    const Json themes = Json::parse(R"({"coast": {"sky": "dusk",
        "props": [{"kind": "buoy", "every": 6, "offset": 3}, {"kind": "flag", "every": 9,
                   "offset": 1}, {"kind": "rock", "every": 8, "offset": 5}],
        "shore": {"side": 1, "distance": 10}}})");
    Json d = Minimal();
    d["theme"] = "coast";
    const levels::BuiltLevel built = levels::BuildLevel(d, "level_99", themes);
    const Json* scenery = Find(built.scene["objects"], "Scenery");
    ASSERT_NE(scenery, nullptr);
    ASSERT_EQ((*scenery)["components"].size(), 1u) << "drawn, never collided with";
    EXPECT_EQ((*scenery)["components"][0]["mesh"], "assets/meshes/levels/level_99_scenery.json");
    const Json& mesh = built.scenery;
    ASSERT_FALSE(mesh.is_null());
    EXPECT_EQ(mesh["uv"].size(), mesh["vertices"].size());
    const double half = 6.0 / 2;
    for (const Json& v : mesh["vertices"]) {
        const glm::dvec3 p = Point(v);
        EXPECT_FALSE(std::abs(p.x) < half + 0.5 && p.y > -1.0) << "on the road at " << p.z;
    }
    const Json* environment = Find(built.scene["objects"], "Environment");
    ASSERT_NE(environment, nullptr);
    const Json dusk = (*environment)["components"][0]["skyColor"];
    d["sky"] = "day";
    const levels::BuiltLevel day = levels::BuildLevel(d, "level_99", themes);
    EXPECT_NE((*Find(day.scene["objects"], "Environment"))["components"][0]["skyColor"], dusk);
    // Without a theme nothing stands there.
    EXPECT_TRUE(levels::BuildLevel(Minimal(), "level_99").scenery.is_null());
}

// The twenty levels move through at least four themes, each seen for a while.
TEST(LevelBuilderCheckTest, TheLevelsGoThroughFourThemes) {
    std::map<std::string, int> seen;
    for (int i = 1; i <= 20; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "level_%02d.json", i);
        std::ifstream in(std::filesystem::path(SPRINGSHOT_ASSETS) / "levels" / "src" / file);
        const Json d = Json::parse(in);
        ASSERT_TRUE(d.contains("theme")) << file;
        seen[d["theme"].get<std::string>()] += 1;
    }
    EXPECT_GE(seen.size(), 4u);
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
