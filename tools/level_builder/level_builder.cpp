#include "level_builder.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace levels {

namespace {

using glm::dvec3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kThickness = 0.5;  // of every flat piece of track
constexpr double kWeldTolerance = 0.1;
constexpr double kSteepest = 0.3;  // rise per unit of length
constexpr double kSpawnAt = 1.5;   // the cars' start, from the track's start
// The finish line lies this far before the track's end, so that a bot's last flicks, which fall
// short of its line's last point, still carry it over the line.
constexpr double kFinishBefore = 10.0;
constexpr const char* kTrackMaterial = "assets/materials/track.json";
constexpr const char* kRampMaterial = "assets/materials/ramp.json";
constexpr const char* kGroundPhysics = "assets/materials/landing_rough.json";
constexpr const char* kBoxMesh = "assets/meshes/track_box.json";
constexpr const char* kFrontedBoxMesh = "assets/meshes/track_box_fronted.json";
constexpr const char* kRampMesh = "assets/meshes/track_ramp.json";
// Kerbs: stripes this long and wide, painted this high over the track's top, their outer face
// reaching this far down its side.
constexpr double kKerbStripe = 1.2;
constexpr double kKerbWidth = 0.4;
constexpr double kKerbLift = 0.015;
constexpr double kKerbSide = 0.12;
// The follow camera rides this far to the right of the car it follows, in the road's axes, and
// keeps this far from what it could touch.
constexpr double kCameraSide = 1.2;
constexpr double kCameraRadius = 0.35;
// Arches stand as near the track as the camera allows, so that both posts stay in a tall phone's
// view as long as they can: on the left just off the edge, on the camera's side out of its reach
// even behind a car on the very edge. Their beam is this high over the road, so that the camera
// following a car from behind and above passes beneath, never through.
constexpr double kArchOutLeft = 0.5;
constexpr double kArchOutRight = kCameraSide + kCameraRadius + 0.2;
constexpr double kArchClearance = 8.5;
constexpr double kArchBeam = 1.1;
constexpr double kArchPost = 0.7;
// Corner pads lie this much lower than the stretches they join.
constexpr double kPadSink = 0.01;
// Moving platforms ride this much lower than the road: where one slides under a piece of track
// (the pad of a corner just before it), the track shows on top instead of the two flickering in
// turn. A car steps up this little onto the road after it, well within the contact margin.
constexpr double kPlatformSink = 0.02;
// The sea lies this far below where a falling car is lost: it is seen falling away, not landing.
constexpr double kSeaBelowFall = 3.0;

double Round(double v) {
    const double r = std::round(v * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

Json Vec(const dvec3& v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

dvec3 Direction(double headingDeg) {
    const double h = headingDeg * kPi / 180.0;
    return {std::sin(h), 0.0, std::cos(h)};
}

dvec3 Right(double headingDeg) {
    const double h = headingDeg * kPi / 180.0;
    return {std::cos(h), 0.0, -std::sin(h)};
}

// The engine's Euler order: z, then x, then y.
glm::dquat Euler(const dvec3& deg) {
    const dvec3 r = deg * (kPi / 180.0);
    return glm::angleAxis(r.y, dvec3(0, 1, 0)) * glm::angleAxis(r.x, dvec3(1, 0, 0)) *
           glm::angleAxis(r.z, dvec3(0, 0, 1));
}

double Number(const Json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) throw BuildError(std::string("\"") + key + "\" must be a number");
    return j[key].get<double>();
}

std::string Text(const Json& j, const char* key, const std::string& fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_string()) throw BuildError(std::string("\"") + key + "\" must be a string");
    return j[key].get<std::string>();
}

// The collision shapes the ground pieces are made of, in their own unit space.
struct UnitShape {
    std::vector<dvec3> vertices;
    std::vector<int> triangles;
};

// Only the faces a car can meet from outside: the top, the two sides, and the front where a
// piece begins after a gap. The faces that pieces share at their joints, and the undersides,
// are left out: a car sliding over a joint must not catch on them, nor slip under a ramp's lip.
const std::vector<dvec3>& CubeCorners() {
    static const std::vector<dvec3> corners{{-.5, -.5, -.5}, {.5, -.5, -.5}, {.5, .5, -.5},
                                            {-.5, .5, -.5},  {-.5, -.5, .5}, {.5, -.5, .5},
                                            {.5, .5, .5},    {-.5, .5, .5}};
    return corners;
}

const UnitShape& BoxShape() {
    static const UnitShape box{CubeCorners(),
                               {3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5}};
    return box;
}

const UnitShape& FrontedBoxShape() {
    static const UnitShape box{
        CubeCorners(), {3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5, 0, 3, 2, 0, 2, 1}};
    return box;
}

// A wedge rising from its low end (z = -0.5, at the bottom) to its high end (z = +0.5, at the
// top), as the renderer's ramp primitive is drawn: the slope and the two sides.
const UnitShape& RampShape() {
    static const UnitShape ramp{{{-.5, -.5, -.5},
                                 {.5, -.5, -.5},
                                 {-.5, -.5, .5},
                                 {.5, -.5, .5},
                                 {-.5, .5, .5},
                                 {.5, .5, .5}},
                                {0, 4, 5, 0, 5, 1, 0, 2, 4, 1, 5, 3}};
    return ramp;
}

Json ShapeMesh(const UnitShape& shape) {
    Json mesh;
    mesh["type"] = "Mesh";
    Json vertices = Json::array();
    for (const dvec3& v : shape.vertices)
        vertices.push_back(Vec(v));
    mesh["vertices"] = vertices;
    mesh["triangles"] = shape.triangles;
    return mesh;
}

// One stretch of the track's centre line.
struct Segment {
    double s0 = 0, length = 0;
    dvec3 start{0};
    double heading = 0;
    double rise = 0;  // height gained over the stretch
    bool solid = true;
};

struct Frame {
    dvec3 position{0};
    double heading = 0;
    bool solid = false;
};

class Builder {
public:
    Builder(const Json& d, std::string name) : d_(d), name_(std::move(name)) {}

    BuiltLevel Build() {
        if (!d_.is_object()) throw BuildError("a level description is a JSON object");
        static const std::set<std::string> known{"title",     "idea",  "width",   "sky",
                                                 "fallDepth", "track", "hazards", "checkpoints",
                                                 "player",    "bots"};
        for (auto it = d_.begin(); it != d_.end(); ++it)
            if (!known.count(it.key())) throw BuildError("unknown key \"" + it.key() + "\"");
        width_ = Number(d_, "width", 6.0);
        sky_ = &SkyNamed(Text(d_, "sky", "day"));
        LayTrack();
        Json objects = Json::array();
        objects.push_back(Camera());
        objects.push_back(Light());
        objects.push_back(Environment());
        objects.push_back(TrackObject());
        objects.push_back(Ground());
        objects.push_back(TrackEdges());
        objects.push_back(EndWall());
        for (Json& c : Checkpoints())
            objects.push_back(std::move(c));
        objects.push_back(FinishLine());
        objects.push_back(Arch("Start Arch", kSpawnAt - 0.9, "assets/materials/arch_start.json"));
        objects.push_back(
            Arch("Finish Arch", length_ - kFinishBefore, "assets/materials/checker.json"));
        objects.push_back(
            LinePaint("Start Line", kSpawnAt - 0.9, "assets/materials/kerb_white.json"));
        objects.push_back(
            LinePaint("Finish Stripe", length_ - kFinishBefore, "assets/materials/checker.json"));
        objects.push_back(Spawns());
        objects.push_back(Paths());
        objects.push_back(TurnPoints());
        objects.push_back(Race());
        objects.push_back(Hazards());
        Json devTools;
        devTools["name"] = "Dev Tools";
        devTools["components"] = Json::array({{{"type", "RestartScene"}}});
        objects.push_back(devTools);

        BuiltLevel out;
        out.scene["objects"] = objects;
        out.groundMesh = GroundMesh();
        out.kerbsRed = KerbMesh(true);
        out.kerbsWhite = KerbMesh(false);
        return out;
    }

private:
    // ------------------------------------------------------------------ the track's centre line

    void LayTrack() {
        const Json& track = d_.value("track", Json::array());
        if (!track.is_array() || track.empty()) throw BuildError("\"track\" needs pieces");
        dvec3 at{0, 0, 0};
        double heading = 0, s = 0;
        bool afterGap = false;
        for (size_t i = 0; i < track.size(); ++i) {
            const Json& p = track[i];
            const std::string where = "track piece " + std::to_string(i + 1);
            if (!p.is_object()) throw BuildError(where + " is not an object");
            const double w = Number(p, "width", width_);
            if (p.contains("turn")) {
                const double angle = Number(p, "turn", 0);
                if (std::abs(heading + angle) > 35.0)
                    throw BuildError(where + ": the track may turn at most 35 degrees off +z");
                // A corner pad under the joint closes the wedge between the two stretches, a
                // hair below them so that where it overlaps them they are drawn, not both.
                Piece pad;
                pad.name = "Corner " + std::to_string(i + 1);
                pad.position = at + dvec3(0, -kThickness / 2 - kPadSink, 0);
                pad.euler = {0, heading + angle / 2, 0};
                pad.scale = {w, kThickness, w * 0.75};
                pieces_.push_back(pad);
                heading += angle;
                turns_.push_back({at, angle});
                continue;
            }
            Segment seg;
            seg.s0 = s;
            seg.start = at;
            seg.heading = heading;
            const dvec3 dir = Direction(heading);
            if (p.contains("straight")) {
                seg.length = Number(p, "straight", 0);
                Piece box;
                box.name = "Straight " + std::to_string(i + 1);
                box.position = at + dir * (seg.length / 2) + dvec3(0, -kThickness / 2, 0);
                box.euler = {0, heading, 0};
                box.scale = {w, kThickness, seg.length};
                box.fronted = afterGap;
                pieces_.push_back(box);
                edges_.push_back({at, heading, seg.length, 0.0, w});
            } else if (p.contains("ramp")) {
                seg.length = Number(p, "ramp", 0);
                seg.rise = Number(p, "rise", 1);
                if (seg.rise == 0) throw BuildError(where + ": a ramp needs a rise");
                // Steeper, and a flick down the slope drives the car through the ground.
                if (std::abs(seg.rise) > kSteepest * seg.length)
                    throw BuildError(where + ": a ramp rises at most 3 in 10");
                const double h = std::abs(seg.rise);
                Piece wedge;
                wedge.name = "Ramp " + std::to_string(i + 1);
                wedge.ramp = true;
                wedge.position =
                    at + dir * (seg.length / 2) + dvec3(0, std::min(0.0, seg.rise) + h / 2, 0);
                wedge.euler = {0, seg.rise > 0 ? heading : heading + 180, 0};
                wedge.scale = {w, h, seg.length};
                pieces_.push_back(wedge);
                edges_.push_back({at, heading, seg.length, seg.rise, w});
            } else if (p.contains("gap")) {
                seg.length = Number(p, "gap", 0);
                seg.rise = -Number(p, "drop", 0);
                seg.solid = false;
            } else if (p.contains("platform")) {
                seg.length = Number(p, "platform", 0);
                seg.solid = false;
                platforms_.push_back({p, at, heading, seg.length, w, where});
            } else {
                throw BuildError(where + " is none of straight, ramp, gap, turn, platform");
            }
            if (!(seg.length > 0)) throw BuildError(where + " needs a length above 0");
            afterGap = !seg.solid;
            segments_.push_back(seg);
            at = at + dir * seg.length + dvec3(0, seg.rise, 0);
            s += seg.length;
            lowest_ = std::min(lowest_, at.y);
        }
        length_ = s;
        if (!segments_.back().solid || segments_.back().rise != 0 ||
            segments_.back().length < kFinishBefore + 2)
            throw BuildError("the track must end on a straight at least 12 long (the finish)");
    }

    Frame At(double s, double lateral = 0) const {
        if (s < 0 || s > length_)
            throw BuildError("distance " + std::to_string(s) + " is off the track");
        const Segment* seg = &segments_.back();
        for (const Segment& g : segments_) {
            if (s <= g.s0 + g.length) {
                seg = &g;
                break;
            }
        }
        const double t = (s - seg->s0) / seg->length;
        Frame f;
        f.heading = seg->heading;
        f.position = seg->start + Direction(seg->heading) * (s - seg->s0) +
                     dvec3(0, seg->rise * t, 0) + Right(seg->heading) * lateral;
        f.solid = seg->solid;
        return f;
    }

    // ------------------------------------------------------------------ scene objects

    static Json Transform(const dvec3& position, const dvec3& euler = dvec3(0),
                          const dvec3& scale = dvec3(1)) {
        Json t;
        t["position"] = Vec(position);
        if (euler != dvec3(0)) t["rotation"] = Vec(euler);
        if (scale != dvec3(1)) t["scale"] = Vec(scale);
        return t;
    }

    // The follow camera keeps the width of a 9:16 screen's view on taller phones: there the view
    // grows upwards and downwards instead of losing its sides.
    Json Camera() const {
        Json camera = Json::parse(R"({
          "@id": "camera", "name": "Main Camera", "tag": "MainCamera",
          "transform": {"position": [0, 6, -9], "rotation": [25, 0, 0]},
          "components": [
            {"type": "Camera", "fieldOfView": 55, "farClipPlane": 300},
            {"type": "FollowCamera", "followOffset": [0, 6.2, -7.6], "offsetSpace": "Heading",
             "positionDamping": [0.25, 0.35, 0.25], "lookAtOffset": [0, 0.3, 5],
             "lookAtDamping": 0.12, "headingDamping": 0.6, "frameAt": 0.27,
             "minHorizontalFieldOfView": 32.6,
             "collisionLayers": ["Default", "Ground", "Trap"], "collisionRadius": 0},
            {"type": "SetCameraTarget"},
            {"type": "CameraTrackHeading", "lookAhead": 6},
            {"type": "TurnRotator", "TargetToRotate": "@sun", "DistanceOffset": 8}
          ]})");
        // The arches are placed for these two.
        Json& rig = camera["components"][1];
        rig["followOffset"][0] = kCameraSide;
        rig["collisionRadius"] = kCameraRadius;
        return camera;
    }

    // ------------------------------------------------------------------ the world around

    // One look of the world: the sun, the light of the sky and the ground, the sky itself, the
    // sea. Colours are linear 0..1 RGB.
    struct Sky {
        const char* name;
        dvec3 sunColor;
        double sunIntensity;
        dvec3 ambient, ground;
        dvec3 zenith, horizon;
        dvec3 water, deepWater;
        double fogStart, fogEnd;
    };

    static const Sky& SkyNamed(const std::string& name) {
        static const Sky skies[] = {
            {"day",
             {1.0, 0.96, 0.88},
             0.9,
             {0.56, 0.62, 0.74},
             {0.4, 0.38, 0.34},
             {0.3, 0.56, 0.93},
             {0.8, 0.9, 0.98},
             {0.3, 0.68, 0.8},
             {0.16, 0.5, 0.68},
             70,
             260},
            {"evening",
             {1.0, 0.8, 0.6},
             0.95,
             {0.5, 0.5, 0.66},
             {0.44, 0.34, 0.3},
             {0.3, 0.36, 0.74},
             {0.99, 0.74, 0.55},
             {0.46, 0.52, 0.72},
             {0.26, 0.32, 0.56},
             60,
             240},
            {"dawn",
             {1.0, 0.9, 0.82},
             0.9,
             {0.6, 0.62, 0.74},
             {0.42, 0.38, 0.38},
             {0.42, 0.64, 0.9},
             {0.98, 0.86, 0.82},
             {0.36, 0.7, 0.76},
             {0.2, 0.52, 0.64},
             70,
             260},
        };
        for (const Sky& sky : skies)
            if (name == sky.name) return sky;
        throw BuildError("\"sky\" is day, evening or dawn, not \"" + name + "\"");
    }

    static Json Rgb(const dvec3& c) { return Vec(c); }

    Json Light() const {
        Json o = Json::parse(R"({
          "@id": "sun", "name": "Directional Light",
          "transform": {"position": [0, 0, 0], "rotation": [50, -120, 0]}})");
        o["components"] = Json::array(
            {{{"type", "Light"},
              {"color", Rgb(sky_->sunColor)},
              {"intensity", sky_->sunIntensity},
              {"ambientColor", Rgb(sky_->ambient)},
              {"groundColor", Rgb(sky_->ground)},
              // A phone's budget: one 1024 map over the stretch of track near the camera.
              {"shadows",
               {{"enabled", true},
                {"mapSize", 1024},
                {"distance", 45},
                {"depthBias", 0.0015},
                {"normalBias", 0.04}}}}});
        return o;
    }

    double SeaLevel() const { return Round(lowest_ - Number(d_, "fallDepth", 3) - kSeaBelowFall); }

    Json Environment() const {
        Json o;
        o["name"] = "Environment";
        o["components"] = Json::array({{{"type", "Environment"},
                                        {"skyColor", Rgb(sky_->zenith)},
                                        {"horizonColor", Rgb(sky_->horizon)},
                                        {"fog", {{"start", sky_->fogStart}, {"end", sky_->fogEnd}}},
                                        {"water",
                                         {{"height", SeaLevel()},
                                          {"color", Rgb(sky_->water)},
                                          {"deepColor", Rgb(sky_->deepWater)}}}}});
        return o;
    }

    // The top of the track at a distance along a stretch that lies on the ground.
    struct Edge {
        dvec3 start;  // the middle of its top where it begins
        double heading, length, rise, width;
    };

    // Red and white stripes along both edges of every straight and ramp, painted on the track's
    // top (inside its width, so they lie on what the cars drive on) and down its side a little.
    Json KerbMesh(bool red) const {
        std::vector<dvec3> vertices, normals;
        std::vector<int> triangles;
        // Corners in order around the face; turned so that they face along `normal`.
        auto quad = [&](const dvec3& a, const dvec3& b, const dvec3& c, const dvec3& d,
                        const dvec3& normal) {
            const int first = static_cast<int>(vertices.size());
            for (const dvec3& v : {a, b, c, d}) {
                vertices.push_back(v);
                normals.push_back(normal);
            }
            const bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0;
            const int i1 = flip ? first + 2 : first + 1, i2 = flip ? first + 1 : first + 2;
            const int i3 = flip ? first + 3 : first + 2, i4 = flip ? first + 2 : first + 3;
            triangles.insert(triangles.end(), {first, i1, i2, first, i3, i4});
        };
        int stripe = 0;
        for (const Edge& e : edges_) {
            const dvec3 along = Direction(e.heading), right = Right(e.heading);
            const dvec3 slope = glm::normalize(along * e.length + dvec3(0, e.rise, 0));
            const dvec3 up = glm::normalize(glm::cross(slope, right));
            const int count = std::max(1, static_cast<int>(std::round(e.length / kKerbStripe)));
            for (int k = 0; k < count; ++k, ++stripe) {
                if ((stripe % 2 == 0) != red) continue;
                const double t0 = static_cast<double>(k) / count,
                             t1 = static_cast<double>(k + 1) / count;
                const dvec3 p0 = e.start + along * (e.length * t0) + dvec3(0, e.rise * t0, 0);
                const dvec3 p1 = e.start + along * (e.length * t1) + dvec3(0, e.rise * t1, 0);
                for (double side : {-1.0, 1.0}) {
                    const dvec3 outer = right * (side * e.width / 2);
                    const dvec3 inner = right * (side * (e.width / 2 - kKerbWidth));
                    const dvec3 lift = up * kKerbLift;
                    const dvec3 a = p0 + inner + lift, b = p0 + outer + lift;
                    const dvec3 c = p1 + outer + lift, d = p1 + inner + lift;
                    quad(a, b, c, d, up);
                    const dvec3 out = right * (side * 0.005), down = dvec3(0, -kKerbSide, 0);
                    quad(b + out, b + out + down, c + out + down, c + out, right * side);
                }
            }
        }
        Json mesh;
        mesh["type"] = "Mesh";
        Json v = Json::array(), n = Json::array();
        for (const dvec3& p : vertices)
            v.push_back(Vec(p));
        for (const dvec3& p : normals)
            n.push_back(Vec(p));
        mesh["vertices"] = v;
        mesh["normals"] = n;
        mesh["triangles"] = triangles;
        return mesh;
    }

    Json TrackEdges() const {
        Json o;
        o["name"] = "Track Edges";
        Json children = Json::array();
        for (bool red : {true, false}) {
            Json c;
            c["name"] = red ? "Kerbs Red" : "Kerbs White";
            // Paint on the track: it casts no shadow of its own.
            c["components"] = Json::array({{{"type", "MeshRenderer"},
                                            {"mesh", "assets/" + KerbMeshPathFor(name_, red)},
                                            {"material", red ? "assets/materials/kerb_red.json"
                                                             : "assets/materials/kerb_white.json"},
                                            {"castShadows", false}}});
            children.push_back(c);
        }
        o["children"] = children;
        return o;
    }

    // A gate over the track: two posts rising from the sea and a beam across, wide and tall
    // enough that the camera behind a car goes under it; solid where it is drawn.
    Json Arch(const std::string& name, double s, const char* beamMaterial) const {
        const Frame f = At(s);
        const double sea = SeaLevel();
        const double top = f.position.y + kArchClearance + kArchBeam;
        const double left = -(width_ / 2 + kArchOutLeft + kArchPost / 2);
        const double right = width_ / 2 + kArchOutRight + kArchPost / 2;
        Json o;
        o["name"] = name;
        o["transform"] = Transform(f.position, {0, f.heading, 0});
        auto part = [&](const std::string& partName, const dvec3& at, const dvec3& size,
                        const char* material) {
            Json c;
            c["name"] = partName;
            c["layer"] = "Ground";
            c["transform"] = Transform(at, dvec3(0), size);
            c["components"] = Json::array(
                {{{"type", "MeshRenderer"}, {"primitive", "Box"}, {"material", material}},
                 {{"type", "BoxCollider"}}});
            return c;
        };
        const double postHeight = top - sea;
        const double postMiddle = (top + sea) / 2 - f.position.y;
        Json children = Json::array();
        for (double x : {left, right}) {
            children.push_back(part(x < 0 ? "Left Post" : "Right Post", {x, postMiddle, 0},
                                    {kArchPost, postHeight, kArchPost},
                                    "assets/materials/arch_post.json"));
        }
        children.push_back(part("Beam", {(left + right) / 2, kArchClearance + kArchBeam / 2, 0},
                                {right - left + kArchPost, kArchBeam, 0.5}, beamMaterial));
        o["children"] = children;
        return o;
    }

    // A painted band across the track's top; the track under it is what collides.
    Json LinePaint(const std::string& name, double s, const char* material) const {
        const Frame f = At(s);
        if (!f.solid) throw BuildError(name + " at " + std::to_string(s) + " is over a gap");
        Json o;
        o["name"] = name;
        o["transform"] = Transform(f.position + dvec3(0, kKerbLift / 2, 0), {0, f.heading, 0},
                                   {width_ - 2 * kKerbWidth, kKerbLift, 1.0});
        o["components"] = Json::array({{{"type", "MeshRenderer"},
                                        {"primitive", "Box"},
                                        {"material", material},
                                        {"castShadows", false}}});
        return o;
    }

    Json TrackObject() const {
        Json o;
        o["@id"] = "track";
        o["name"] = "Track";
        o["components"] = Json::array(
            {{{"type", "Track"}, {"groundOffset", Round(lowest_ - Number(d_, "fallDepth", 3))}}});
        return o;
    }

    struct Piece {
        std::string name;
        dvec3 position{0}, euler{0}, scale{1};
        bool ramp = false;
        bool fronted = false;  // begins after a gap: its front face can be hit

        const char* Mesh() const { return ramp ? kRampMesh : fronted ? kFrontedBoxMesh : kBoxMesh; }
        const UnitShape& Shape() const {
            return ramp ? RampShape() : fronted ? FrontedBoxShape() : BoxShape();
        }
    };

    Json Ground() const {
        Json g;
        g["@id"] = "ground";
        g["name"] = "Ground";
        g["layer"] = "Ground";
        g["components"] = Json::array({{{"type", "GroundColliderGenerator"},
                                        {"distanceToleration", kWeldTolerance},
                                        {"groundMaterial", kGroundPhysics}},
                                       {{"type", "MeshCollider"},
                                        {"sharedMesh", "assets/" + GroundMeshPathFor(name_)},
                                        {"sharedMaterial", kGroundPhysics}}});
        Json children = Json::array();
        for (const Piece& p : pieces_) {
            Json c;
            c["name"] = p.name;
            c["layer"] = "Ground";
            c["transform"] = Transform(p.position, p.euler, p.scale);
            c["components"] = Json::array(
                {{{"type", "MeshRenderer"},
                  {"primitive", p.ramp ? "Ramp" : "Box"},
                  {"material", p.ramp ? kRampMaterial : kTrackMaterial},
                  // Its shadow could only fall on the sea, which takes none.
                  {"castShadows", false}},
                 {{"type", "MeshCollider"}, {"enabled", false}, {"sharedMesh", p.Mesh()}}});
            children.push_back(c);
        }
        g["children"] = children;
        return g;
    }

    // The generator's result: every piece's collision mesh placed in the world, welded.
    Json GroundMesh() const {
        std::vector<dvec3> unique;
        std::vector<int> triangles;
        for (const Piece& p : pieces_) {
            const UnitShape& shape = p.Shape();
            const glm::dquat q = Euler(p.euler);
            std::vector<int> map;
            for (const dvec3& v : shape.vertices) {
                const dvec3 w = p.position + q * (v * p.scale);
                const dvec3 r{Round(w.x), Round(w.y), Round(w.z)};
                int d = -1;
                for (size_t j = 0; j < unique.size(); ++j)
                    if (glm::length(unique[j] - r) <= kWeldTolerance) d = static_cast<int>(j);
                if (d < 0) {
                    unique.push_back(r);
                    d = static_cast<int>(unique.size()) - 1;
                }
                map.push_back(d);
            }
            for (int t : shape.triangles)
                triangles.push_back(map[static_cast<size_t>(t)]);
        }
        Json mesh;
        mesh["type"] = "Mesh";
        Json vertices = Json::array();
        for (const dvec3& v : unique)
            vertices.push_back(Vec(v));
        mesh["vertices"] = vertices;
        mesh["triangles"] = triangles;
        return mesh;
    }

    Json EndWall() const {
        const Frame f = At(length_);
        Json o;
        o["name"] = "End Wall";
        o["transform"] = Transform(f.position + dvec3(0, 1, 0) + Direction(f.heading) * 0.5,
                                   {0, f.heading, 0}, {width_, 2, 1});
        o["components"] = Json::array({{{"type", "MeshRenderer"},
                                        {"primitive", "Box"},
                                        {"material", "assets/materials/ball.json"}},
                                       {{"type", "BoxCollider"}}});
        return o;
    }

    Json TriggerBox(const std::string& id, const std::string& name, double s, Json extra) const {
        const Frame f = At(s);
        if (!f.solid) throw BuildError(name + " at " + std::to_string(s) + " is over a gap");
        Json o;
        o["@id"] = id;
        o["name"] = name;
        o["layer"] = "Trigger";
        o["transform"] = Transform(f.position, {0, f.heading, 0});
        Json box{{"type", "BoxCollider"},
                 {"isTrigger", true},
                 {"center", Json::array({0, 1.5, 0})},
                 // Deep enough that a car at full speed cannot pass it between two steps.
                 {"size", Json::array({Round(width_ + 2), 3, 3})}};
        o["components"] = Json::array({box, extra});
        return o;
    }

    std::vector<Json> Checkpoints() const {
        std::vector<Json> out;
        const Json& list = d_.value("checkpoints", Json::array());
        if (!list.is_array()) throw BuildError("\"checkpoints\" is a list of distances");
        double last = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_number()) throw BuildError("a checkpoint is a distance");
            const double s = list[i].get<double>();
            if (s <= last || s >= length_ - kFinishBefore)
                throw BuildError("checkpoints run in order between the start and the finish");
            last = s;
            const std::string id = "checkpoint" + std::to_string(i + 1);
            out.push_back(TriggerBox(id, "Check Point " + std::to_string(i + 1), s,
                                     {{"type", "CheckPoint"},
                                      {"CheckpointBox", "@" + id},
                                      {"CarMask", Json::array({"Car"})}}));
        }
        return out;
    }

    Json FinishLine() const {
        return TriggerBox("finishline", "Finish Line", length_ - kFinishBefore,
                          {{"type", "Finish"}});
    }

    // ------------------------------------------------------------------ cars and their lines

    struct Lane {
        std::string id, name;
        bool bot = false;
        double lateral = 0;
        Json line;  // the description's entry
    };

    std::vector<Lane> Lanes() const {
        std::vector<Lane> lanes;
        Lane player;
        player.id = "playerline";
        player.name = "Player";
        player.line = d_.value("player", Json::object());
        player.lateral = Number(player.line, "lane", 0);
        lanes.push_back(player);
        const Json& bots = d_.value("bots", Json::array());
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
            if (std::abs(l.lateral) > width_ / 2 - 0.45)
                throw BuildError(l.name + "'s lane is off the track");
        return lanes;
    }

    Json Spawns() const {
        Json root;
        root["name"] = "Spawns";
        root["transform"] = Transform({0, 0, kSpawnAt});
        Json children = Json::array();
        for (const Lane& l : Lanes()) {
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

    // A lane's line: the centre line moved sideways, through every joint, as straight bezier
    // segments (each control point a third of the way along).
    Json LinePoints(double lateral) const {
        std::vector<dvec3> anchors;
        anchors.push_back(At(kSpawnAt, lateral).position);
        for (const Segment& g : segments_) {
            if (g.s0 <= kSpawnAt) continue;
            // At a joint the line follows the stretch it enters.
            anchors.push_back(g.start + Right(g.heading) * lateral);
        }
        anchors.push_back(At(length_ - 0.5, lateral).position);
        Json points = Json::array();
        points.push_back(Vec(anchors[0]));
        for (size_t i = 1; i < anchors.size(); ++i) {
            const dvec3 a = anchors[i - 1], b = anchors[i];
            points.push_back(Vec(a + (b - a) / 3.0));
            points.push_back(Vec(a + (b - a) * (2.0 / 3.0)));
            points.push_back(Vec(b));
        }
        return points;
    }

    Json Paths() const {
        Json root;
        root["name"] = "Paths";
        Json children = Json::array();
        for (const Lane& l : Lanes()) {
            Json path;
            path["@id"] = l.id;
            path["name"] = l.name + " Line";
            Json components = Json::array();
            components.push_back({{"type", "TrackPath"},
                                  // The player's line is dense: the autopilot picks the furthest of
                                  // its points that it can reach.
                                  {"spacing", Round(Number(l.line, "spacing", l.bot ? 5 : 2))},
                                  {"controlPoints", LinePoints(l.lateral)}});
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

    Json TurnPoints() const {
        Json root;
        root["name"] = "Turn Points";
        Json children = Json::array();
        // The first one is where the sun starts: the rotator applies the nearest at once.
        std::vector<Turn> all{{At(kSpawnAt).position, 0}};
        all.insert(all.end(), turns_.begin(), turns_.end());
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

    // The race controller with its car and screen templates.
    // The race controller: spawns the cars, re-creates destroyed ones, counts the finish.
    Json Race() const {
        Json o;
        o["prefab"] = "prefabs/game_controller.json";
        o["name"] = "Race";
        return o;
    }

    // ------------------------------------------------------------------ hazards

    static Json Prefab(const std::string& file, const std::string& name, const dvec3& position,
                       const dvec3& euler, Json overrides = Json::array()) {
        Json o;
        o["prefab"] = "prefabs/hazards/" + file;
        o["name"] = name;
        o["transform"] = Transform(position, euler);
        if (!overrides.empty()) o["overrides"] = overrides;
        return o;
    }

    Json Hazard(const Json& h, size_t index) const {
        const std::string where = "hazard " + std::to_string(index + 1);
        if (!h.is_object() || h.empty()) throw BuildError(where + " is not an object");
        const std::string kind = h.begin().key();
        const double s = Number(h, kind.c_str(), 0);
        const double x = Number(h, "x", 0);
        const Frame f = At(s, x);
        const std::string name = where + " " + kind;
        const double delay = Number(h, "delay", 0);
        if (kind == "hammer") {
            // It swings in from one side (the left unless told) down onto the middle.
            const double side = Text(h, "from", "left") == "right" ? -1 : 1;
            return Prefab("hammer.json", name, f.position + dvec3(0, 4, 0),
                          {0, f.heading, -60 * side},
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
            Json o = Prefab("impact_bumper.json", name, f.position + dvec3(0, size / 2, 0),
                            {0, f.heading, 0});
            o["transform"]["scale"] = Vec({size, size, size});
            return o;
        }
        if (kind == "pusher") {
            // From the side, shoving across the track towards the other side.
            const bool left = Text(h, "side", "left") == "left";
            const Frame edge = At(s, (left ? -1 : 1) * (width_ / 2 + 0.4));
            return Prefab("pusher.json", name, edge.position,
                          {0, edge.heading + (left ? 90 : -90), 0},
                          {{{"component", "PushRigidBody"},
                            {"set", {{"force", Number(h, "force", 16000)}}}}});
        }
        throw BuildError(where + ": unknown hazard \"" + kind + "\"");
    }

    struct PlatformPiece {
        Json p;
        dvec3 at;
        double heading, length, width;
        std::string where;
    };

    // Platforms carry the cars over a gap: a shuttle across it (Reverse), a ring of platforms
    // going round (Loop), or a bridge that slides in once and stays (OneShot).
    std::vector<Json> Platform(const PlatformPiece& pp, size_t index) const {
        const std::string mode = Text(pp.p, "mode", "Reverse");
        const double speed = Number(pp.p, "speed", 2);
        const dvec3 centre = pp.at + Direction(pp.heading) * (pp.length / 2) +
                             dvec3(0, -kThickness / 2 - kPlatformSink, 0);
        const double depth = Number(pp.p, "depth", pp.length);  // along the track
        const double across = Number(pp.p, "size", 3);          // across the track
        Json points = Json::array();
        bool closed = false;
        int count = 1;
        bool smoothing = false;
        if (mode == "Reverse") {
            const double travel = Number(pp.p, "travel", pp.width / 2);
            points = {Vec({-travel, 0, 0}), Vec({travel, 0, 0})};
        } else if (mode == "Loop") {
            const double a = Number(pp.p, "travel", pp.width / 2), b = pp.length / 2 - depth / 2;
            points = {Vec({-a, 0, -b}), Vec({-a, 0, b}), Vec({a, 0, b}), Vec({a, 0, -b})};
            closed = true;
            count = static_cast<int>(Number(pp.p, "count", 2));
        } else if (mode == "OneShot") {
            points = {Vec({pp.width + 2, 0, 0}), Vec({0, 0, 0})};
            smoothing = true;
        } else {
            throw BuildError(pp.where + ": a platform moves Reverse, Loop or OneShot");
        }
        std::vector<Json> out;
        for (int i = 0; i < count; ++i) {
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

    Json Hazards() const {
        Json root;
        root["name"] = "Hazards";
        Json children = Json::array();
        const Json& list = d_.value("hazards", Json::array());
        if (!list.is_array()) throw BuildError("\"hazards\" is a list");
        for (size_t i = 0; i < list.size(); ++i)
            children.push_back(Hazard(list[i], i));
        for (size_t i = 0; i < platforms_.size(); ++i)
            for (Json& o : Platform(platforms_[i], i))
                children.push_back(std::move(o));
        if (children.empty()) throw BuildError("a level needs at least one hazard");
        root["children"] = children;
        return root;
    }

    struct Turn {
        dvec3 at;
        double angle;
    };

    const Json& d_;
    std::string name_;
    double width_ = 6;
    double length_ = 0;
    double lowest_ = 0;
    std::vector<Segment> segments_;
    std::vector<Piece> pieces_;
    std::vector<Turn> turns_;
    std::vector<PlatformPiece> platforms_;
    std::vector<Edge> edges_;
    const Sky* sky_ = nullptr;
};

}  // namespace

BuiltLevel BuildLevel(const Json& description, const std::string& name) {
    return Builder(description, name).Build();
}

std::string ScenePathFor(const std::string& name) {
    return "scenes/levels/" + name + ".json";
}

std::string GroundMeshPathFor(const std::string& name) {
    return "meshes/levels/" + name + "_ground.json";
}

std::string KerbMeshPathFor(const std::string& name, bool red) {
    return "meshes/levels/" + name + (red ? "_kerbs_red.json" : "_kerbs_white.json");
}

std::string Serialise(const Json& json) {
    return json.dump(1) + "\n";
}

std::vector<std::pair<std::string, Json>> PieceMeshes() {
    return {{std::string(kBoxMesh).substr(7), ShapeMesh(BoxShape())},
            {std::string(kFrontedBoxMesh).substr(7), ShapeMesh(FrontedBoxShape())},
            {std::string(kRampMesh).substr(7), ShapeMesh(RampShape())}};
}

namespace {

// Descriptions are small; anything bigger is not one.
constexpr std::uintmax_t kMaxDescriptionBytes = 1 << 20;

std::string ReadText(const std::filesystem::path& file, std::uintmax_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char buffer[8192];
    while (in && text.size() < limit) {
        in.read(buffer, sizeof(buffer));
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return text;
}

}  // namespace

std::vector<BuiltFile> BuildAll(const std::filesystem::path& assets) {
    std::vector<BuiltFile> out;
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(assets / "levels" / "src", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            sources.push_back(it->path());
    }
    std::sort(sources.begin(), sources.end());
    // The pieces' meshes belong to the levels: an assets folder without levels needs none.
    if (!sources.empty())
        for (const auto& [path, mesh] : PieceMeshes())
            out.push_back({path, Serialise(mesh)});
    for (const std::filesystem::path& source : sources) {
        const std::string name = source.stem().string();
        const std::string where = "levels/src/" + source.filename().string();
        Json description;
        try {
            description = Json::parse(ReadText(source, kMaxDescriptionBytes));
        } catch (const Json::exception& e) {
            throw BuildError(where + ": not JSON: " + e.what());
        }
        try {
            BuiltLevel level = BuildLevel(description, name);
            out.push_back({ScenePathFor(name), Serialise(level.scene)});
            out.push_back({GroundMeshPathFor(name), Serialise(level.groundMesh)});
            out.push_back({KerbMeshPathFor(name, true), Serialise(level.kerbsRed)});
            out.push_back({KerbMeshPathFor(name, false), Serialise(level.kerbsWhite)});
        } catch (const BuildError& e) {
            throw BuildError(where + ": " + e.what());
        }
    }
    return out;
}

std::vector<std::string> CheckBuilt(const std::filesystem::path& assets) {
    std::vector<std::string> problems;
    std::vector<BuiltFile> built;
    try {
        built = BuildAll(assets);
    } catch (const BuildError& e) {
        return {e.what()};
    }
    for (const BuiltFile& f : built) {
        const std::string text = ReadText(assets / f.path, f.text.size() + 1);
        if (text != f.text)
            problems.push_back(f.path +
                               " is not the build of its description; run tools/level-builder");
    }
    return problems;
}

}  // namespace levels
