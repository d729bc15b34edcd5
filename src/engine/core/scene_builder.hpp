#pragma once
// Builds object trees from authored JSON: scene files and prefab files. A tree is built whole and
// detached, with every reference resolved, before any of it joins a scene, so a bad file never
// leaves a half-loaded scene behind.
//
// Scene file: {"objects": [object, ...]}
// Object:     {"@id", "name", "tag", "layer", "active", "transform": {"position", "rotation",
//              "scale"}, "components": [{"type", "@id", "enabled", field...}], "children": [...]}
// Instance:   {"prefab": "prefabs/x.json", "@id", "name", "tag", "layer", "active", "transform",
//              "overrides": [{"path": "Child/Grandchild", "component": "Type", "index": 0,
//                             "set": {field...}}],
//              "components": [...], "children": [...]}   (added to the instance's root)
// References: "@id" names an object or component of the same file; "@id/Child/Path" a
// descendant of the object with that id.

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/reflect.hpp"

namespace engine {

class World;

struct SceneData {
    std::string path;  // under the assets folder when it lies there, else as given
    std::string name;
    std::filesystem::path file;
    Json json;
    std::vector<std::unique_ptr<GameObject>> roots;
};

class SceneBuilder final : public ReadContext {
public:
    // Reads and builds a scene; throws LoadError.
    static std::shared_ptr<SceneData> ReadScene(World& world, const std::string& path);
    // The two halves of ReadScene, for loads spread over frames.
    static std::shared_ptr<SceneData> ReadSceneFile(World& world, const std::string& path);
    static void BuildScene(World& world, SceneData& data);
    // Builds the template tree of a prefab file.
    static std::unique_ptr<GameObject> BuildPrefab(World& world, const Json& json,
                                                   const std::string& file);

    const std::string& file() const override { return file_; }
    void DeferReference(const JsonPath& at, const std::string& reference,
                        std::function<std::string(Object&)> assign) override;
    std::shared_ptr<Object> LoadAsset(const JsonPath& at, const std::string& path) override;
    int LayerIndex(const JsonPath& at, const std::string& name) const override;
    const Registry& registry() const override;

private:
    SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    std::unique_ptr<GameObject> BuildObject(const Json& j, const JsonPath& at);
    std::unique_ptr<GameObject> BuildInstance(const Json& j, const JsonPath& at);
    void ReadHeaderKey(const std::string& key, const Json& v, GameObject& o, const JsonPath& at);
    void ReadTransform(const Json& j, Transform& t, const JsonPath& at);
    void ReadComponents(const Json& j, GameObject& o, const JsonPath& at);
    void ReadChildren(const Json& j, GameObject& o, const JsonPath& at);
    void ReadFields(const Json& j, Component& c, const JsonPath& at, bool allowType);
    void ApplyOverride(const Json& j, GameObject& root, const JsonPath& at);
    void DeclareId(const Json& j, Object& o, const JsonPath& at);
    void ResolveReferences();

    World& world_;
    std::string file_;
    std::unordered_map<std::string, Object*> ids_;
    // Component fields already set by an override: a second read would leave the first one's
    // pending references pointing into storage the second has replaced.
    std::set<std::pair<const Component*, std::string>> overridden_;
    struct Deferred {
        std::string pointer;
        std::string reference;
        std::function<std::string(Object&)> assign;
    };
    std::vector<Deferred> deferred_;
};

}  // namespace engine
