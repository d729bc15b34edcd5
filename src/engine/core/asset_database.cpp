/*
 * Turns a path under the assets folder into one shared object. Load normalizes the path, answers
 * from the cache if it can, and otherwise picks a reader by file extension; JSON goes on to
 * LoadJsonAsset, which builds a prefab or fills an object of a registered type. Asset names met
 * inside such a file come back through AssetReader into Load, so loads nest, and loading_ holds
 * the paths in progress to stop a cycle. Both cache_ and loading_ are keyed by the normalized
 * path. Load caches an asset after its read has succeeded, so a failed path is read afresh next
 * time.
 */
#include "engine/core/asset_database.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_builder.hpp"
#include "engine/core/text_asset.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// Assets are plain data: they may name other assets, never scene objects.
class AssetReader final : public ReadContext {
public:
    AssetReader(AssetDatabase& db, std::string file) : db_(db), file_(std::move(file)) {}
    const std::string& file() const override { return file_; }
    void DeferReference(const JsonPath& at, const std::string&,
                        std::function<std::string(Object&)>) override {
        Fail(at, "an asset cannot refer to scene objects");
    }
    std::shared_ptr<Object> LoadAsset(const JsonPath& at, const std::string& path) override {
        const std::string normalized = AssetDatabase::Normalize(path);
        if (normalized.empty()) Fail(at, "\"" + path + "\" is not a path inside the assets folder");
        // Load would refuse the cycle too, but failing here names the field in the referring file
        // that closes it.
        if (db_.IsLoading(normalized)) Fail(at, "\"" + path + "\" refers back to itself");
        std::error_code ec;
        // The cache is asked first because Add and LoadFrom can put an asset under a path that has
        // no file in the folder. The error_code overload keeps a file system error from throwing,
        // so it ends in the same message with its place.
        if (!db_.IsLoaded(normalized) &&
            !std::filesystem::is_regular_file(db_.FileOf(normalized), ec)) {
            Fail(at, "no asset at \"" + path + "\"");
        }
        return db_.Load(normalized);
    }
    int LayerIndex(const JsonPath& at, const std::string& name) const override {
        const int i = db_.world().project().LayerIndex(name);
        if (i < 0) Fail(at, "unknown layer \"" + name + "\"");
        return i;
    }
    const Registry& registry() const override { return db_.world().registry(); }

private:
    AssetDatabase& db_;
    std::string file_;
};

}  // namespace

AssetDatabase::AssetDatabase(World& world, std::filesystem::path root)
    : world_(world), root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::Normalize(std::string_view path) {
    if (path.rfind("assets/", 0) == 0) path.remove_prefix(7);
    if (path.empty() || path.front() == '/') return {};
    // Folding is purely textual and needs no file on disk: "skins/../red.json" becomes "red.json".
    // A ".." that survives it climbs above the start, as in "skins/../../x", which leaves "../x".
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    if (p.empty() || p.is_absolute()) return {};
    for (const auto& part : p) {
        if (part == "..") return {};
    }
    // Forward slashes on every platform, so a cache key does not depend on the native separator.
    std::string out = p.generic_string();
    // "skins/.." folds to ".", the assets folder itself, which names no asset.
    if (out == ".") return {};
    return out;
}

Json AssetDatabase::ReadJsonFile(const std::filesystem::path& file, const std::string& shownName) {
    const JsonLimits& limits = JsonReadLimits();
    std::string text;
    try {
        text = ReadBoundedFile(file, limits.maxBytes);
    } catch (const std::exception& e) {
        // A file that could not be read has no place inside it to point at, so the pointer stays
        // empty; a parse error below carries one.
        throw LoadError(shownName, "", e.what());
    }
    try {
        return ParseJson(text, limits);
    } catch (const JsonError& e) {
        throw LoadError(shownName, e.pointer, e.message);
    }
}

bool AssetDatabase::IsLoaded(const std::string& path) const {
    return cache_.count(Normalize(path)) > 0;
}

void AssetDatabase::Add(const std::string& path, std::shared_ptr<Object> asset) {
    cache_[Normalize(path)] = std::move(asset);
}

void AssetDatabase::RegisterLoader(const std::string& extension, Loader loader) {
    loaders_[extension] = std::move(loader);
}

std::shared_ptr<Object> AssetDatabase::Load(const std::string& pathIn) {
    const std::string path = Normalize(pathIn);
    if (path.empty()) throw LoadError(pathIn, "", "not a path inside the assets folder");
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (loading_.count(path))
        throw LoadError(path, "", "refers back to itself through other assets");
    loading_.insert(path);
    // Takes the path out of loading_ on return and on a throw alike; a path left behind would be
    // reported as a cycle on the next Load. It holds references, so path must be declared before
    // it and stay unchanged.
    struct Done {
        std::set<std::string>& set;
        const std::string& key;
        ~Done() { set.erase(key); }
    } done{loading_, path};

    std::shared_ptr<Object> asset;
    const std::string ext = std::filesystem::path(path).extension().string();
    // The order decides who wins: ".json" never reaches a registered loader, while a loader
    // registered for a text extension comes before TextAsset.
    if (ext == ".json") {
        asset = LoadJsonAsset(path, FileOf(path), path);
    } else if (auto l = loaders_.find(ext); l != loaders_.end()) {
        asset = l->second(*this, path, FileOf(path));
        if (!asset) throw LoadError(path, "", "could not be loaded");
    } else if (TextAsset::IsTextFile(path)) {
        asset = TextAsset::Read(FileOf(path), path);
    } else {
        throw LoadError(path, "", "no loader for files of kind \"" + ext + "\"");
    }
    cache_[path] = asset;
    return asset;
}

std::shared_ptr<Object> AssetDatabase::LoadFrom(const std::string& path,
                                                const std::filesystem::path& file) {
    const std::string normalized = Normalize(path);
    // Errors name the real file here, since path is just the key the asset is kept under.
    std::shared_ptr<Object> asset = LoadJsonAsset(normalized, file, file.string());
    // Replaces an entry already under this path; holders of the earlier object keep that one.
    cache_[normalized] = asset;
    return asset;
}

std::shared_ptr<Object> AssetDatabase::LoadJsonAsset(const std::string& path,
                                                     const std::filesystem::path& file,
                                                     const std::string& shownName) {
    const Json j = ReadJsonFile(file, shownName);
    if (!j.is_object())
        throw LoadError(shownName, "", std::string("expected an object, found ") + JsonTypeName(j));
    auto typeIt = j.find("type");
    if (typeIt == j.end()) {
        auto prefab = std::make_shared<Prefab>(SceneBuilder::BuildPrefab(world_, j, path));
        return prefab;
    }
    AssetReader reader(*this, shownName);
    const JsonPath top;
    if (!typeIt->is_string()) detail::WrongType(reader, top.Key("type"), "a type name", *typeIt);
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = world_.registry().Find(typeName);
    // Fail must not return, as type is dereferenced right after.
    if (!type) reader.Fail(top.Key("type"), "unknown asset type \"" + typeName + "\"");
    if (type->isComponent || !type->create)
        reader.Fail(top.Key("type"), "\"" + typeName + "\" is not an asset type");
    std::shared_ptr<Object> asset(type->create().release());
    // The object is named after its file without folder or extension: "skins/red.json" gives
    // "red".
    asset->SetName(std::filesystem::path(path).stem().string());
    // read answers how many keys of the file it recognized, and "type" adds one. With "type" and
    // two known fields, 2 + 1 matches a size of 3 and the search is skipped; with one of them
    // misspelt, 1 + 1 falls short and the loop finds the key to name.
    const size_t seen = type->read ? type->read(*asset, j, reader, top) : 0;
    if (seen + 1 != j.size()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "type" && !type->HasField(it.key())) {
                reader.Fail(top.Key(it.key()), "unknown field \"" + it.key() + "\" of " + typeName);
            }
        }
    }
    return asset;
}

}  // namespace engine
