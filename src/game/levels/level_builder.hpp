#pragma once
// Builds a level scene from a short description a designer can read and edit: the track as a
// chain of pieces (straights, ramps, gaps, turns, moving platforms), hazards placed by their
// distance along the track, checkpoints, and one line per bot with its own pace and aim. The
// result is the scene file and the merged ground mesh that its ground collider generator
// would make from the pieces; both are plain JSON, written with rounded numbers so that a
// rebuild of an unchanged description gives the same bytes.
//
// The world around it (sky, fog, the sea below) is one of a few looks, "sky": "day" unless told;
// a "theme" names one of the themes (assets/levels/themes.json): its sky, unless the description
// names one, and what stands beside the track.
//
//   {"title": "First Flick", "width": 6, "sky": "evening",
//    "track": [{"straight": 20}, {"ramp": 4, "rise": 1}, {"gap": 3}, {"straight": 16}],
//    "hazards": [{"hammer": 12}], "checkpoints": [24],
//    "player": {"lane": 0},
//    "bots": [{"lane": 1.5, "spacing": 6, "time": 0.6, "hold": 0.3, "move": 0.6, "error": 0.6}]}

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace levels {

using Json = nlohmann::ordered_json;

// A description that cannot be built; the message names the piece or field.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BuiltLevel {
    Json scene;
    Json groundMesh;
    // The red and the white stripes of the kerbs along the track's edges, painted on its top.
    Json kerbsRed, kerbsWhite;
    // What the theme puts beside the track; null without.
    Json scenery;
};

// `name` is the level's file stem ("level_01"); the scene refers to its ground mesh as
// "assets/meshes/levels/<name>_ground.json".
// `themes` is the themes file's object; a theme it does not hold is a BuildError.
BuiltLevel BuildLevel(const Json& description, const std::string& name,
                      const Json& themes = Json::object());

// Where the built files of a description live, relative to the assets folder.
std::string ScenePathFor(const std::string& name);
std::string GroundMeshPathFor(const std::string& name);
std::string KerbMeshPathFor(const std::string& name, bool red);
std::string SceneryMeshPathFor(const std::string& name);

// The text a built file is written as (one-space indent, trailing newline).
std::string Serialise(const Json& json);

// The collision meshes the ground pieces are made of, by their path under the assets folder.
std::vector<std::pair<std::string, Json>> PieceMeshes();

// Every description under <assets>/levels/src built into its files under <assets>: the path of
// each file and its text.
struct BuiltFile {
    std::string path;
    std::string text;
};
std::vector<BuiltFile> BuildAll(const std::filesystem::path& assets);

// One line per built file that is missing or differs from a fresh build of its description
// (an edited description that was not rebuilt, or a hand-edited scene); empty when all match.
std::vector<std::string> CheckBuilt(const std::filesystem::path& assets);

}  // namespace levels
