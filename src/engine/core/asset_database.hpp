#pragma once
// One database for authored assets: each file under the assets folder is loaded once and shared
// by reference. A JSON file with a top-level "type" is an asset of that registered type; a JSON
// file without one is a prefab. Other file kinds come from loaders registered by extension; a
// ".txt" or ".ini" file without a loader of its own is a TextAsset.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/object.hpp"

namespace engine {

class World;
class Prefab;

class AssetDatabase {
public:
    using Loader = std::function<std::shared_ptr<Object>(AssetDatabase&, const std::string& path,
                                                         const std::filesystem::path& file)>;

    AssetDatabase(World& world, std::filesystem::path root);
    ~AssetDatabase();

    const std::filesystem::path& root() const { return root_; }
    World& world() const { return world_; }

    // "assets/skins/red.json" and "skins/red.json" name the same asset. Empty when the path is
    // absolute, climbs out with "..", or is empty.
    static std::string Normalize(std::string_view path);
    std::filesystem::path FileOf(const std::string& normalized) const { return root_ / normalized; }

    // Throws LoadError (naming the asset's file and where in it) when the asset is missing or bad.
    std::shared_ptr<Object> Load(const std::string& path);
    template <class T>
    std::shared_ptr<T> Load(const std::string& path);
    // Logs the error and answers null instead of throwing.
    template <class T>
    std::shared_ptr<T> TryLoad(const std::string& path);

    void RegisterLoader(const std::string& extension, Loader loader);
    // Reads the JSON asset in `file` (anywhere, such as a settings file named on the command line)
    // and keeps it under `path`, as if it had been loaded from there. Throws LoadError.
    std::shared_ptr<Object> LoadFrom(const std::string& path, const std::filesystem::path& file);
    // Puts an asset made in code under a path, as if loaded from there.
    void Add(const std::string& path, std::shared_ptr<Object> asset);
    bool IsLoaded(const std::string& path) const;
    // True while the asset is being read, so that a file naming itself is caught where it does.
    bool IsLoading(const std::string& path) const { return loading_.count(Normalize(path)) > 0; }

    // Reads and parses a JSON file; throws LoadError.
    static Json ReadJsonFile(const std::filesystem::path& file, const std::string& shownName);

private:
    std::shared_ptr<Object> LoadJsonAsset(const std::string& path,
                                          const std::filesystem::path& file,
                                          const std::string& shownName);

    World& world_;
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<Object>> cache_;
    std::set<std::string> loading_;
    std::map<std::string, Loader> loaders_;
};

template <class T>
std::shared_ptr<T> AssetDatabase::Load(const std::string& path) {
    std::shared_ptr<Object> asset = Load(path);
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) throw LoadError(path, "", "is not an asset of the required kind");
    return typed;
}

}  // namespace engine

#include "engine/core/log.hpp"

namespace engine {
template <class T>
std::shared_ptr<T> AssetDatabase::TryLoad(const std::string& path) {
    try {
        return Load<T>(path);
    } catch (const LoadError& e) {
        log::Error("{}", e.what());
        return nullptr;
    }
}
}  // namespace engine
