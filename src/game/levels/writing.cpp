// The level files: where each lives, the text it is written as, and the check that what is
// committed is what its description builds.

#include <algorithm>
#include <fstream>
#include <vector>

#include "game/levels/level_builder.hpp"

namespace levels {

// These paths are relative to the assets folder, which CheckBuilt puts in front when it reads the
// files back.
std::string ScenePathFor(const std::string& name) {
    return "scenes/levels/" + name + ".json";
}

std::string GroundMeshPathFor(const std::string& name) {
    return "meshes/levels/" + name + "_ground.json";
}

std::string KerbMeshPathFor(const std::string& name, bool red) {
    return "meshes/levels/" + name + (red ? "_kerbs_red.json" : "_kerbs_white.json");
}

// Surroundings names the mesh in the scene through this same function, so the reference and the
// written file stay together if the path changes.
std::string SceneryMeshPathFor(const std::string& name) {
    return "meshes/levels/" + name + "_scenery.json";
}

// CheckBuilt compares this text byte for byte, so a change of indent or of the final newline makes
// all the committed files out of date.
std::string Serialise(const Json& json) {
    return json.dump(1) + "\n";
}

namespace {

// Descriptions are small; anything bigger is not one.
constexpr std::uintmax_t kMaxDescriptionBytes = 1 << 20;

// Anything but a regular file reads as empty text. The limit is tested before each block of 8192
// bytes, so the result can run past it by less than one block; a longer file is cut off without an
// error.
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
    // A missing folder sets `ec` and skips the loop, which leaves no sources and so an empty
    // result.
    for (auto it = std::filesystem::directory_iterator(assets / "levels" / "src", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            sources.push_back(it->path());
    }
    // Directories are listed in no set order; sorting fixes the order of the output and which
    // faulty description is reported first.
    std::sort(sources.begin(), sources.end());
    Json themes = Json::object();
    const std::filesystem::path themesFile = assets / "levels" / "themes.json";
    if (std::filesystem::exists(themesFile, ec)) {
        try {
            themes = Json::parse(ReadText(themesFile, kMaxDescriptionBytes));
        } catch (const Json::exception& e) {
            throw BuildError(std::string("levels/themes.json: not JSON: ") + e.what());
        }
    }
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
            BuiltLevel level = BuildLevel(description, name, themes);
            out.push_back({ScenePathFor(name), Serialise(level.scene)});
            out.push_back({GroundMeshPathFor(name), Serialise(level.groundMesh)});
            out.push_back({KerbMeshPathFor(name, true), Serialise(level.kerbsRed)});
            out.push_back({KerbMeshPathFor(name, false), Serialise(level.kerbsWhite)});
            if (!level.scenery.is_null())
                out.push_back({SceneryMeshPathFor(name), Serialise(level.scenery)});
        } catch (const BuildError& e) {
            // Puts the source in front of the message, as in "levels/src/NAME.json: track piece 3
            // needs a length above 0". The first failure ends the whole build.
            throw BuildError(where + ": " + e.what());
        }
    }
    return out;
}

// Writes nothing: an empty result means that each built file matches its copy on disk. When the
// build itself fails, its message is the only line.
std::vector<std::string> CheckBuilt(const std::filesystem::path& assets) {
    std::vector<std::string> problems;
    std::vector<BuiltFile> built;
    try {
        built = BuildAll(assets);
    } catch (const BuildError& e) {
        return {e.what()};
    }
    for (const BuiltFile& f : built) {
        // One byte more than expected, so that extra text at the end is noticed: with a limit of
        // exactly 8192 for an 8192-byte text, reading would stop after one block and a longer file
        // would look equal. A missing file reads as empty and differs too, since built text ends
        // in a newline.
        const std::string text = ReadText(assets / f.path, f.text.size() + 1);
        if (text != f.text)
            problems.push_back(f.path +
                               " is not the build of its description; run tools/level-builder");
    }
    return problems;
}

}  // namespace levels
