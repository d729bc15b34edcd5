/*
 * Builds the project settings from a JSON file and answers lookups on them. Load starts from a
 * Project holding the defaults and lets each key in the file overwrite its own setting, so an
 * absent key keeps its default. Values pass through the checkers Number, Whole and Text, which
 * throw a LoadError carrying the place in the file. Everything is filled into a local Project, so
 * a failed load hands the caller no half-read one.
 */
#include "engine/core/project.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/asset_database.hpp"
#include "engine/core/json.hpp"

namespace engine {

// Slots not named here keep an empty string, which LayerIndex refuses to match. The slot a name
// sits in is the layer's number.
Project::Project() {
    layers[engine::layers::kDefault] = "Default";
    layers[engine::layers::kTransparentFX] = "TransparentFX";
    layers[engine::layers::kIgnoreRaycast] = "Ignore Raycast";
    layers[engine::layers::kWater] = "Water";
    layers[engine::layers::kUI] = "UI";
    tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
            "MainCamera", "Player",  "GameController"};
}

// The empty name is turned away first because it would otherwise match the first unnamed slot.
// When two layers share a name, the lower index is returned.
int Project::LayerIndex(const std::string& name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i) {
        if (layers[i] == name) return i;
    }
    return -1;
}

bool Project::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool Project::LayersCollide(int a, int b) const {
    return collisionMatrix.Collide(a, b);
}

void Project::SetLayersCollide(int a, int b, bool collide) {
    collisionMatrix.Set(a, b, collide);
}

// Compares the text exactly. Load stores scenes as AssetDatabase::Normalize returns them, so a
// path must be given in that same form to be found. A scene listed twice answers with its first
// position.
int Project::SceneIndex(const std::string& path) const {
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == path) return static_cast<int>(i);
    }
    return -1;
}

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& pointer, const std::string& m) {
    throw LoadError(file, pointer, m);
}

float Number(const std::string& file, const std::string& pointer, const Json& j) {
    if (!j.is_number())
        Fail(file, pointer, std::string("expected a number, found ") + JsonTypeName(j));
    // Finiteness is tested after narrowing to float: 1e39 is finite as a double but beyond the
    // largest float, about 3.4e38, and arrives here as infinity.
    const float v = j.get<float>();
    if (!std::isfinite(v)) Fail(file, pointer, "expected a number in range, found one too large");
    return v;
}

// Returns an integer from lo to hi, both included. A number written as 8.0 is refused, because the
// JSON library keeps it as floating point. The bounds are long long because some limits go up to
// 2^31, one more than int can hold.
long long Whole(const std::string& file, const std::string& pointer, const Json& j, long long lo,
                long long hi) {
    // Unsigned values above the signed range are out of range for every setting.
    const bool whole =
        j.is_number_integer() && (!j.is_number_unsigned() ||
                                  j.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
    if (!whole || j.get<std::int64_t>() < lo || j.get<std::int64_t>() > hi) {
        Fail(file, pointer,
             "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return j.get<std::int64_t>();
}

std::string Text(const std::string& file, const std::string& pointer, const Json& j) {
    if (!j.is_string())
        Fail(file, pointer, std::string("expected a string, found ") + JsonTypeName(j));
    return j.get<std::string>();
}

}  // namespace

Project Project::Load(const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    const Json j = AssetDatabase::ReadJsonFile(path, file);
    if (!j.is_object()) Fail(file, "", "expected an object");
    // Every setting has a default, but a project of none at all is a file emptied by accident:
    // said here once, rather than as every layer and scene it lacks.
    if (j.empty()) Fail(file, "", "an empty project: it names no layers, tags or scenes");
    Project p;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key = it.key();
        const std::string at = "/" + key;
        const Json& v = it.value();
        if (key == "layers") {
            if (!v.is_array() || v.size() > 32)
                Fail(file, at, "expected an array of up to 32 names");
            // A list in the file replaces the built-in names altogether, so it has to repeat the
            // ones still wanted. The position is the layer number: ["Default", "", "Ball"] puts
            // Ball at 2 and leaves 1 and the slots from 3 on unnamed.
            p.layers = {};
            for (size_t i = 0; i < v.size(); ++i)
                p.layers[i] = Text(file, at + "/" + std::to_string(i), v[i]);
        } else if (key == "tags") {
            if (!v.is_array()) Fail(file, at, "expected an array of tags");
            // The built-in tags are dropped except Untagged, which is present whatever the file
            // says. HasTag then skips repeats: ["Player", "Untagged", "Player"] ends as Untagged,
            // Player.
            p.tags = {"Untagged"};
            for (size_t i = 0; i < v.size(); ++i) {
                std::string tag = Text(file, at + "/" + std::to_string(i), v[i]);
                if (!p.HasTag(tag)) p.tags.push_back(std::move(tag));
            }
        } else if (key == "ignoreCollisions") {
            if (!v.is_array()) Fail(file, at, "expected an array of layer pairs");
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string pairAt = at + "/" + std::to_string(i);
                if (!v[i].is_array() || v[i].size() != 2)
                    Fail(file, pairAt, "expected a pair of layer names");
                // LayerIndex gives -1 for an unknown name and for an empty one, so both end in the
                // error below and no negative index reaches the matrix.
                const int a = p.LayerIndex(Text(file, pairAt + "/0", v[i][0]));
                const int b = p.LayerIndex(Text(file, pairAt + "/1", v[i][1]));
                if (a < 0 || b < 0) Fail(file, pairAt, "unknown layer");
                p.SetLayersCollide(a, b, false);
            }
        } else if (key == "gravity") {
            if (!v.is_array() || v.size() != 3) Fail(file, at, "expected [x, y, z]");
            for (int i = 0; i < 3; ++i)
                p.gravity[i] = Number(file, at + "/" + std::to_string(i), v[i]);
        } else if (key == "fixedDeltaTime") {
            p.fixedDeltaTime = Number(file, at, v);
            // Tested on the float, so a tiny positive number such as 1e-50, which narrows to 0, is
            // refused as well.
            if (p.fixedDeltaTime <= 0.0f) Fail(file, at, "must be above 0");
        } else if (key == "solverIterations") {
            p.solverIterations = Whole(file, at, v, 1, 100);
        } else if (key == "sleepDelay") {
            p.sleepDelay = Number(file, at, v);
            if (!(p.sleepDelay > 0.0f)) Fail(file, at, "must be above 0");
        } else if (key == "targetFrameRate") {
            p.targetFrameRate = Whole(file, at, v, 1, 1000);
        } else if (key == "referenceResolution") {
            if (!v.is_array() || v.size() != 2) Fail(file, at, "expected [width, height]");
            p.referenceResolution = {Number(file, at + "/0", v[0]), Number(file, at + "/1", v[1])};
        } else if (key == "scenes") {
            if (!v.is_array()) Fail(file, at, "expected an array of scene paths");
            for (size_t i = 0; i < v.size(); ++i) {
                // The file's order is kept, because SceneIndex reports the position in this list.
                p.scenes.push_back(
                    AssetDatabase::Normalize(Text(file, at + "/" + std::to_string(i), v[i])));
            }
        } else if (key == "fileLimits") {
            // How much any file from outside may hold; the defaults suit every file we ship.
            if (!v.is_object()) Fail(file, at, "expected an object");
            // These limits are known only once this file has been parsed, so they cannot bound the
            // reading of the project file itself.
            for (auto l = v.begin(); l != v.end(); ++l) {
                const std::string limitAt = at + "/" + l.key();
                if (l.key() == "maxBytes") {
                    p.fileLimits.maxBytes =
                        static_cast<std::size_t>(Whole(file, limitAt, l.value(), 1024, 1ll << 31));
                } else if (l.key() == "maxDepth") {
                    p.fileLimits.maxDepth =
                        static_cast<int>(Whole(file, limitAt, l.value(), 4, 1000));
                } else if (l.key() == "maxKeys") {
                    p.fileLimits.maxKeys =
                        static_cast<std::size_t>(Whole(file, limitAt, l.value(), 64, 1ll << 24));
                } else if (l.key() == "maxItems") {
                    p.fileLimits.maxItems =
                        static_cast<std::size_t>(Whole(file, limitAt, l.value(), 64, 1ll << 28));
                } else {
                    Fail(file, limitAt, "unknown limit \"" + l.key() + "\"");
                }
            }
        } else if (key == "pictureLimits") {
            if (!v.is_object()) Fail(file, at, "expected an object");
            for (auto l = v.begin(); l != v.end(); ++l) {
                const std::string limitAt = at + "/" + l.key();
                if (l.key() == "maxBytes") {
                    p.pictureLimits.maxBytes =
                        static_cast<std::size_t>(Whole(file, limitAt, l.value(), 1024, 1ll << 31));
                } else if (l.key() == "maxPixels") {
                    p.pictureLimits.maxPixels =
                        static_cast<std::size_t>(Whole(file, limitAt, l.value(), 1, 1ll << 28));
                } else {
                    Fail(file, limitAt, "unknown limit \"" + l.key() + "\"");
                }
            }
        } else if (key == "firstScene") {
            // Gets the same form as the scene list, so that SceneIndex can find it there. Whether
            // the list holds it is not checked here.
            p.firstScene = AssetDatabase::Normalize(Text(file, at, v));
        } else {
            // A misspelt key stops the load here instead of silently leaving its setting at the
            // default.
            Fail(file, at, "unknown setting \"" + key + "\"");
        }
    }
    return p;
}

}  // namespace engine
