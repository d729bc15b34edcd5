#include "game/levels/finish.hpp"

#include <string>
#include <vector>

namespace levels {

namespace {

// Arches stand as near the track as the camera allows, so that both posts stay in a tall phone's
// view as long as they can: on the left just off the edge, on the camera's side out of its reach
// even behind a car on the very edge. Their beam is this high over the road, so that the camera
// following a car from behind and above passes beneath, never through.
constexpr double kArchOutLeft = 0.5;
constexpr double kArchOutRight = kCameraSide + kCameraRadius + 0.2;
constexpr double kArchClearance = 8.5;
constexpr double kArchBeam = 1.1;
constexpr double kArchPost = 0.7;

Json TriggerBox(const Track& track, const std::string& id, const std::string& name, double s,
                Json extra) {
    const Frame f = track.At(s);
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
             {"size", Json::array({Round(track.Width() + 2), 3, 3})}};
    o["components"] = Json::array({box, extra});
    return o;
}

}  // namespace

// A gate over the track: two posts rising from the sea and a beam across, wide and tall
// enough that the camera behind a car goes under it; solid where it is drawn.
Json Arch(const Track& track, const std::string& name, double s, const char* beamMaterial) {
    const Frame f = track.At(s);
    const double sea = track.SeaLevel();
    const double top = f.position.y + kArchClearance + kArchBeam;
    const double left = -(track.Width() / 2 + kArchOutLeft + kArchPost / 2);
    const double right = track.Width() / 2 + kArchOutRight + kArchPost / 2;
    Json o;
    o["name"] = name;
    o["transform"] = Transform(f.position, {0, f.heading, 0});
    auto part = [&](const std::string& partName, const dvec3& at, const dvec3& size,
                    const char* material) {
        Json c;
        c["name"] = partName;
        c["layer"] = "Ground";
        c["transform"] = Transform(at, dvec3(0), size);
        c["components"] =
            Json::array({{{"type", "MeshRenderer"}, {"primitive", "Box"}, {"material", material}},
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
Json LinePaint(const Track& track, const std::string& name, double s, const char* material) {
    const Frame f = track.At(s);
    if (!f.solid) throw BuildError(name + " at " + std::to_string(s) + " is over a gap");
    Json o;
    o["name"] = name;
    o["transform"] = Transform(f.position + dvec3(0, kKerbLift / 2, 0), {0, f.heading, 0},
                               {track.Width() - 2 * kKerbWidth, kKerbLift, 1.0});
    o["components"] = Json::array({{{"type", "MeshRenderer"},
                                    {"primitive", "Box"},
                                    {"material", material},
                                    {"castShadows", false}}});
    return o;
}

Json EndWall(const Track& track) {
    const Frame f = track.At(track.Length());
    Json o;
    o["name"] = "End Wall";
    o["transform"] = Transform(f.position + dvec3(0, 1, 0) + Direction(f.heading) * 0.5,
                               {0, f.heading, 0}, {track.Width(), 2, 1});
    o["components"] = Json::array({{{"type", "MeshRenderer"},
                                    {"primitive", "Box"},
                                    {"material", "assets/materials/ball.json"}},
                                   {{"type", "BoxCollider"}}});
    return o;
}

std::vector<Json> Checkpoints(const Json& description, const Track& track) {
    std::vector<Json> out;
    const Json& list = description.value("checkpoints", Json::array());
    if (!list.is_array()) throw BuildError("\"checkpoints\" is a list of distances");
    double last = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number()) throw BuildError("a checkpoint is a distance");
        const double s = list[i].get<double>();
        if (s <= last || s >= track.Length() - kFinishBefore)
            throw BuildError("checkpoints run in order between the start and the finish");
        last = s;
        const std::string id = "checkpoint" + std::to_string(i + 1);
        out.push_back(TriggerBox(track, id, "Check Point " + std::to_string(i + 1), s,
                                 {{"type", "CheckPoint"},
                                  {"CheckpointBox", "@" + id},
                                  {"CarMask", Json::array({"Car"})}}));
    }
    return out;
}

Json FinishLine(const Track& track) {
    return TriggerBox(track, "finishline", "Finish Line", track.Length() - kFinishBefore,
                      {{"type", "Finish"}});
}

}  // namespace levels
