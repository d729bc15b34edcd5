#include "lanes.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace levels {

namespace {

struct Lane {
    std::string id, name;
    bool bot = false;
    double lateral = 0;
    Json line;  // the description's entry
};

std::vector<Lane> Lanes(const Json& description, const Track& track) {
    std::vector<Lane> lanes;
    Lane player;
    player.id = "playerline";
    player.name = "Player";
    player.line = description.value("player", Json::object());
    player.lateral = Number(player.line, "lane", 0);
    lanes.push_back(player);
    const Json& bots = description.value("bots", Json::array());
    if (!bots.is_array() || bots.size() < 3 || bots.size() > 5)
        throw BuildError("a level races three to five bots");
    for (size_t i = 0; i < bots.size(); ++i) {
        Lane b;
        b.id = "botline" + std::to_string(i + 1);
        b.name = "Bot " + std::to_string(i + 1);
        b.bot = true;
        b.line = bots[i];
        if (!b.line.is_object()) throw BuildError(b.name + " is not an object");
        b.lateral = Number(b.line, "lane", 0);
        lanes.push_back(b);
    }
    for (const Lane& l : lanes)
        if (std::abs(l.lateral) > track.Width() / 2 - 0.45)
            throw BuildError(l.name + "'s lane is off the track");
    return lanes;
}

// A lane steers round a bumper standing in it: it runs this far beside the bumper's edge (the
// car's half width and room for a bot's aim to miss), from this far before the bumper to this far
// past it.
constexpr double kBumperClearance = 0.45 + 0.5;
constexpr double kSwerveBefore = 3.0;
constexpr double kSwerveAfter = 1.5;

struct Anchor {
    double s;
    dvec3 at;
};

// Where the lane `lateral` swerves round the description's bumpers.
std::vector<Anchor> Swerves(const Json& description, const Track& track, double lateral) {
    std::vector<Anchor> out;
    const Json& hazards = description.value("hazards", Json::array());
    if (!hazards.is_array()) return out;
    const double edge = track.Width() / 2 - 0.45;
    for (const Json& h : hazards) {
        if (!h.is_object() || !h.contains("bumper")) continue;
        const double s = Number(h, "bumper", 0), x = Number(h, "x", 0);
        const double clear = Number(h, "size", 1) / 2 + kBumperClearance;
        if (std::abs(lateral - x) >= clear) continue;
        double side = lateral >= x ? 1 : -1;
        if (std::abs(x + side * clear) > edge) side = -side;
        const double beside = std::clamp(x + side * clear, -edge, edge);
        for (const double at : {s - kSwerveBefore, s + kSwerveAfter})
            if (at > kSpawnAt + 0.5 && at < track.Length() - 0.5)
                out.push_back({at, track.At(at, beside).position});
    }
    return out;
}

// A lane's line: the centre line moved sideways, through every joint and round every bumper in
// its way, as straight bezier segments (each control point a third of the way along).
Json LinePoints(const Json& description, const Track& track, double lateral) {
    std::vector<Anchor> anchors;
    for (const Segment& g : track.Segments()) {
        if (g.s0 <= kSpawnAt) continue;
        // At a joint the line follows the stretch it enters.
        anchors.push_back({g.s0, g.start + Right(g.heading) * lateral});
    }
    for (const Anchor& a : Swerves(description, track, lateral))
        anchors.push_back(a);
    std::stable_sort(anchors.begin(), anchors.end(),
                     [](const Anchor& a, const Anchor& b) { return a.s < b.s; });
    anchors.insert(anchors.begin(), {kSpawnAt, track.At(kSpawnAt, lateral).position});
    anchors.push_back({track.Length() - 0.5, track.At(track.Length() - 0.5, lateral).position});
    Json points = Json::array();
    points.push_back(Vec(anchors[0].at));
    for (size_t i = 1; i < anchors.size(); ++i) {
        const dvec3 a = anchors[i - 1].at, b = anchors[i].at;
        points.push_back(Vec(a + (b - a) / 3.0));
        points.push_back(Vec(a + (b - a) * (2.0 / 3.0)));
        points.push_back(Vec(b));
    }
    return points;
}

}  // namespace

Json Spawns(const Json& description, const Track& track) {
    Json root;
    root["name"] = "Spawns";
    root["transform"] = Transform({0, 0, kSpawnAt});
    Json children = Json::array();
    for (const Lane& l : Lanes(description, track)) {
        Json s;
        s["name"] = l.name + " Spawn";
        s["transform"] = Transform({l.lateral, 0, 0});
        s["components"] = Json::array({{{"type", "Spawn"},
                                        {"AISpawn", l.bot},
                                        {"AssignedPath", "@" + l.id},
                                        {"LocalPosition", Vec({l.lateral, 0, 0})}}});
        children.push_back(s);
    }
    root["children"] = children;
    return root;
}

Json Paths(const Json& description, const Track& track) {
    Json root;
    root["name"] = "Paths";
    Json children = Json::array();
    for (const Lane& l : Lanes(description, track)) {
        Json path;
        path["@id"] = l.id;
        path["name"] = l.name + " Line";
        Json components = Json::array();
        components.push_back({{"type", "TrackPath"},
                              // The player's line is dense: the autopilot picks the furthest of
                              // its points that it can reach.
                              {"spacing", Round(Number(l.line, "spacing", l.bot ? 5 : 2))},
                              {"controlPoints", LinePoints(description, track, l.lateral)}});
        if (l.bot) {
            const double error = Number(l.line, "error", 0.6);
            components.push_back({{"type", "BotTuning"},
                                  {"FlickingTime", Round(Number(l.line, "time", 0.6))},
                                  {"FlickingDelay", Round(Number(l.line, "hold", 0.3))},
                                  {"MoveDelay", Round(Number(l.line, "move", 0.6))},
                                  {"ErrorVector", Vec({error, 0, error})}});
        }
        path["components"] = components;
        children.push_back(path);
    }
    root["children"] = children;
    return root;
}

Json TurnPoints(const Track& track) {
    Json root;
    root["name"] = "Turn Points";
    Json children = Json::array();
    // The first one is where the sun starts: the rotator applies the nearest at once.
    std::vector<Turn> all{{track.At(kSpawnAt).position, 0}};
    all.insert(all.end(), track.Turns().begin(), track.Turns().end());
    for (size_t i = 0; i < all.size(); ++i) {
        Json t;
        t["name"] = "Turn " + std::to_string(i);
        t["transform"] = Transform(all[i].at);
        t["components"] =
            Json::array({{{"type", "TurnPoint"}, {"TurnAngles", Vec({0, all[i].angle, 0})}}});
        children.push_back(t);
    }
    root["children"] = children;
    return root;
}

Json Race() {
    Json o;
    o["prefab"] = "prefabs/game_controller.json";
    o["name"] = "Race";
    return o;
}

}  // namespace levels
