/*
 * Turns the listed hazards and the track's platform gaps into the children of one scene object.
 * Hazards walks the description's list first, where Hazard asks the track for a frame at the
 * entry's distance, then walks the track's platforms, where Platform builds rails with a moving
 * deck on each. Nothing is kept between calls: places come from the track, and tunings come from
 * the entry or a default. An entry that cannot be built throws BuildError, which ends the whole
 * build instead of skipping the entry.
 */
#include "game/levels/hazards.hpp"

#include <string>
#include <vector>

namespace levels {

namespace {

// Moving platforms ride this much lower than the road: where one slides under a piece of track
// (the pad of a corner just before it), the track shows on top instead of the two flickering in
// turn. A car steps up this little onto the road after it, well within the contact margin.
constexpr double kPlatformSink = 0.02;

// The "overrides" key is left out when there is nothing to override. Scale is not set here, so a
// caller that needs one adds it to the returned object, as the bumper does.
Json Prefab(const std::string& file, const std::string& name, const dvec3& position,
            const dvec3& euler, Json overrides = Json::array()) {
    Json o;
    o["prefab"] = "prefabs/hazards/" + file;
    o["name"] = name;
    o["transform"] = Transform(position, euler);
    if (!overrides.empty()) o["overrides"] = overrides;
    return o;
}

// The first key of an entry names its kind and holds its distance, which works because Json is an
// ordered type that keeps keys as written. {"hammer": 12, "delay": 1} is a hammer at 12, while the
// same entry with "delay" first fails as an unknown hazard "delay".
Json Hazard(const Track& track, const Json& h, size_t index) {
    const std::string where = "hazard " + std::to_string(index + 1);
    if (!h.is_object() || h.empty()) throw BuildError(where + " is not an object");
    const std::string kind = h.begin().key();
    const double s = Number(h, kind.c_str(), 0);
    const double x = Number(h, "x", 0);
    const Frame f = track.At(s, x);
    const std::string name = where + " " + kind;
    const double delay = Number(h, "delay", 0);
    if (kind == "hammer") {
        // It swings in from one side (the left unless told) down onto the middle.
        const double side = Text(h, "from", "left") == "right" ? -1 : 1;
        // The starting roll and rotateAngle must keep opposite signs: -60 and 60 from the left, 60
        // and -60 from the right. Any "from" other than "right" counts as left.
        return Prefab("hammer.json", name, f.position + dvec3(0, 4, 0), {0, f.heading, -60 * side},
                      {{{"component", "Trap_HammerView"},
                        {"set",
                         {{"rotateAngle", 60 * side},
                          {"initialDelay", delay},
                          {"animationTime", Number(h, "swing", 1)},
                          {"touchDelay", Number(h, "hold", 1)},
                          {"betweenDelay", Number(h, "pause", 1)}}}}});
    }
    if (kind == "pillar") {
        return Prefab("pillar.json", name, f.position, {0, f.heading, 0},
                      {{{"component", "Trap_BlockerView"},
                        {"set",
                         {{"initialDelay", delay},
                          {"movingTime", Number(h, "move", 1)},
                          {"hidedTime", Number(h, "down", 2)},
                          {"visibleTime", Number(h, "up", 2)}}}}});
    }
    if (kind == "wall") return Prefab("brick_wall.json", name, f.position, {0, f.heading, 0});
    if (kind == "bumper") {
        const double size = Number(h, "size", 1);
        // The lift grows with the scale set below: size 2 raises the origin by 1, so a body one
        // unit high and centred on its origin still rests on the road.
        Json o = Prefab("impact_bumper.json", name, f.position + dvec3(0, size / 2, 0),
                        {0, f.heading, 0});
        o["transform"]["scale"] = Vec({size, size, size});
        return o;
    }
    if (kind == "pusher") {
        // From the side, shoving across the track towards the other side.
        const bool left = Text(h, "side", "left") == "left";
        // A second frame is taken 0.4 outside the track's edge, so "x" does not move a pusher. On
        // a track 6 wide the offset is -3.4 for the left and 3.4 for the right, and the turn of 90
        // or -90 follows the side. Any "side" other than "left" counts as right.
        const Frame edge = track.At(s, (left ? -1 : 1) * (track.Width() / 2 + 0.4));
        return Prefab(
            "pusher.json", name, edge.position, {0, edge.heading + (left ? 90 : -90), 0},
            {{{"component", "PushRigidBody"}, {"set", {{"force", Number(h, "force", 16000)}}}}});
    }
    throw BuildError(where + ": unknown hazard \"" + kind + "\"");
}

// Platforms carry the cars over a gap: a shuttle across it (Reverse), a ring of platforms
// going round (Loop), or a bridge that slides in once and stays (OneShot).
std::vector<Json> Platform(const PlatformPiece& pp, size_t index) {
    const std::string mode = Text(pp.p, "mode", "Reverse");
    const double speed = Number(pp.p, "speed", 2);
    // Halfway along the gap, and lowered by half the deck's thickness plus the sink, so that the
    // deck's top ends up kPlatformSink below the height of the gap's start.
    const dvec3 centre = pp.at + Direction(pp.heading) * (pp.length / 2) +
                         dvec3(0, -kThickness / 2 - kPlatformSink, 0);
    const double depth = Number(pp.p, "depth", pp.length);  // along the track
    const double across = Number(pp.p, "size", 3);          // across the track
    Json points = Json::array();
    bool closed = false;
    int count = 1;
    bool smoothing = false;
    if (mode == "Reverse") {
        // Rail points are local to the rail object, which is turned to the gap's heading: x runs
        // across the track and z along it. A width of 6 gives a shuttle from -3 to 3.
        const double travel = Number(pp.p, "travel", pp.width / 2);
        points = {Vec({-travel, 0, 0}), Vec({travel, 0, 0})};
    } else if (mode == "Loop") {
        // Subtracting half the depth keeps the decks inside the gap: with length 10 and depth 4, b
        // is 3 and a deck's ends reach 5 at most. Depth defaults to the full length, which makes b
        // 0, so a shorter depth is what opens the ring lengthwise.
        const double a = Number(pp.p, "travel", pp.width / 2), b = pp.length / 2 - depth / 2;
        points = {Vec({-a, 0, -b}), Vec({-a, 0, b}), Vec({a, 0, b}), Vec({a, 0, -b})};
        closed = true;
        count = static_cast<int>(Number(pp.p, "count", 2));
    } else if (mode == "OneShot") {
        // The order of the points matters: the bridge starts off to the side, 8 away for a width
        // of 6, and its last point is the middle of the gap, where it stays.
        points = {Vec({pp.width + 2, 0, 0}), Vec({0, 0, 0})};
        smoothing = true;
    } else {
        throw BuildError(pp.where + ": a platform moves Reverse, Loop or OneShot");
    }
    std::vector<Json> out;
    // Each deck gets a rail of its own with the same points, and i / count spreads the starting
    // positions: two decks start at 0 and 0.5.
    for (int i = 0; i < count; ++i) {
        // The walker below finds its rail by "@" and this id, so both must come from the same
        // string. The platform's index keeps ids apart between gaps.
        const std::string id = "rail" + std::to_string(index + 1) + "_" + std::to_string(i);
        Json o;
        o["@id"] = id;
        o["name"] = "Moving Platform " + std::to_string(index + 1) + "." + std::to_string(i);
        o["transform"] = Transform(centre, {0, pp.heading, 0});
        o["components"] =
            Json::array({{{"type", "Guideway"}, {"closedLoop", closed}, {"points", points}}});
        Json deck;
        deck["name"] = "Platform";
        deck["layer"] = "Ground";
        deck["transform"] = Transform(dvec3(0), dvec3(0), {across, kThickness, depth});
        deck["components"] =
            Json::array({{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                         {{"type", "BoxCollider"}, {"sharedMaterial", kGroundPhysics}},
                         {{"type", "GuidewayWalker"},
                          {"guideway", "@" + id},
                          {"moveType", mode},
                          {"speed", speed},
                          {"startMoveDirection", "Forward"},
                          {"startPosition", Round(static_cast<double>(i) / count)},
                          {"moveSmoothing", smoothing}},
                         {{"type", "MeshRenderer"},
                          {"primitive", "Box"},
                          {"material", "assets/materials/hazard_platform.json"}}});
        o["children"] = Json::array({deck});
        out.push_back(o);
    }
    return out;
}

}  // namespace

Json Hazards(const Json& description, const Track& track) {
    Json root;
    root["name"] = "Hazards";
    Json children = Json::array();
    const Json& list = description.value("hazards", Json::array());
    if (!list.is_array()) throw BuildError("\"hazards\" is a list");
    for (size_t i = 0; i < list.size(); ++i)
        children.push_back(Hazard(track, list[i], i));
    for (size_t i = 0; i < track.Platforms().size(); ++i)
        for (Json& o : Platform(track.Platforms()[i], i))
            children.push_back(std::move(o));
    // Checked after both loops, so a level that lists no hazards still passes when its track has a
    // moving platform.
    if (children.empty()) throw BuildError("a level needs at least one hazard");
    root["children"] = children;
    return root;
}

}  // namespace levels
