/*
 * Turns the JSON of a scene or prefab into object trees. A scene takes two steps: its file is
 * found and parsed into a SceneData, then the JSON is built into roots; a prefab arrives already
 * parsed. Each build has its own SceneBuilder, which is also the ReadContext the field readers
 * call back for errors, assets, layers and references. Building runs depth first and only queues
 * references, so ResolveReferences must come last, once every id of the file is known. Ids, queued
 * references and overridden fields are shared by the whole build.
 */
#include "engine/core/scene_builder.hpp"

#include "engine/core/asset_database.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

// Returns `j` itself so that a check can be chained with a read. WrongType does not return, so the
// caller may rely on the type.
const Json& Expect(const Json& j, Json::value_t type, const char* what, ReadContext& ctx,
                   const JsonPath& at) {
    // The parser stores 5 as number_unsigned and -5 as number_integer, so comparing the type alone
    // would refuse 5; is_number_integer accepts both.
    const bool ok =
        type == Json::value_t::number_integer ? j.is_number_integer() : j.type() == type;
    if (!ok) detail::WrongType(ctx, at, what, j);
    return j;
}

// A scene of the project's list named by its name alone ("MainMenu" for
// "scenes/MainMenu.json"), as screens name the scenes they open; empty when none is.
std::string ListedSceneNamed(World& world, const std::string& name) {
    // Anything with a slash or a dot is taken for a path, so "MainMenu.json" is not looked up
    // here.
    if (name.find('/') != std::string::npos || name.find('.') != std::string::npos) return {};
    for (const std::string& listed : world.project().scenes) {
        // The first match wins when two listed scenes in different folders share a name.
        if (std::filesystem::path(listed).stem() == name) return listed;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- entry points

std::shared_ptr<SceneData> SceneBuilder::ReadSceneFile(World& world, const std::string& path) {
    // Tries three readings of `path` in order: a path under the assets folder, a path as the file
    // system sees it, and the bare name of a listed scene. An asset therefore wins over a file of
    // the same relative path in the working directory.
    auto data = std::make_shared<SceneData>();
    const std::string underAssets = AssetDatabase::Normalize(path);
    // With an error code the file system calls report failure through their result instead of
    // throwing, so a bad path falls through to the next reading.
    std::error_code ec;
    if (!underAssets.empty() &&
        std::filesystem::is_regular_file(world.assets().FileOf(underAssets), ec)) {
        data->file = world.assets().FileOf(underAssets);
        data->path = underAssets;
    } else if (std::filesystem::is_regular_file(path, ec)) {
        data->file = path;
        data->path = path;
        // A file inside the assets folder goes by its path there.
        const auto root = std::filesystem::weakly_canonical(world.assets().root(), ec);
        const auto full = std::filesystem::weakly_canonical(path, ec);
        const auto rel = full.lexically_relative(root);
        // With the root at /game/assets, /game/assets/scenes/A.json becomes "scenes/A.json", while
        // /game/other/A.json gives "../other/A.json" and keeps the path as it was passed. An empty
        // result means no relative path exists, for example across drives.
        if (!world.assets().root().empty() && !rel.empty() && *rel.begin() != "..") {
            data->path = rel.generic_string();
        }
    } else if (const std::string listed = ListedSceneNamed(world, path); !listed.empty()) {
        data->file = world.assets().FileOf(listed);
        data->path = listed;
    } else {
        throw LoadError(path, "", "no such scene file");
    }
    data->name = data->file.stem().string();
    data->json = AssetDatabase::ReadJsonFile(data->file, data->path);
    return data;
}

// Builds the roots from data.json and then drops that JSON, so one SceneData can be built only
// once: a second call would find null where it needs an object.
void SceneBuilder::BuildScene(World& world, SceneData& data) {
    SceneBuilder b(world, data.path);
    const JsonPath top;
    if (!data.json.is_object()) detail::WrongType(b, top, "an object with \"objects\"", data.json);
    const Json* objects = nullptr;
    // All keys are checked before the first object is built. A scene without "objects" is valid
    // and has no roots.
    for (auto it = data.json.begin(); it != data.json.end(); ++it) {
        if (it.key() == "objects") {
            objects = &it.value();
        } else {
            b.Fail(top.Key(it.key()), "unknown key \"" + it.key() + "\" of a scene");
        }
    }
    // Kept local until the references are resolved, so a failure destroys the half-built objects
    // and leaves data.roots untouched.
    std::vector<std::unique_ptr<GameObject>> roots;
    if (objects) {
        const JsonPath at = top.Key("objects");
        Expect(*objects, Json::value_t::array, "an array of objects", b, at);
        roots.reserve(objects->size());
        for (size_t i = 0; i < objects->size(); ++i) {
            roots.push_back(b.BuildObject((*objects)[i], at.Index(static_cast<long>(i))));
        }
    }
    // Queued assignments write through pointers to fields inside the built components, so the
    // objects must still be alive here. Moving the vector afterwards moves only the owning
    // pointers, not the objects.
    b.ResolveReferences();
    data.roots = std::move(roots);
    data.json = Json();
}

std::shared_ptr<SceneData> SceneBuilder::ReadScene(World& world, const std::string& path) {
    auto data = ReadSceneFile(world, path);
    BuildScene(world, *data);
    return data;
}

// The whole document is a single object description, hence the empty path. The builder is separate
// from that of any file using the prefab, so ids in the two files cannot clash or see each other.
std::unique_ptr<GameObject> SceneBuilder::BuildPrefab(World& world, const Json& json,
                                                      const std::string& file) {
    SceneBuilder b(world, file);
    auto root = b.BuildObject(json, JsonPath{});
    b.ResolveReferences();
    return root;
}

// ---------------------------------------------------------------- context

void SceneBuilder::DeferReference(const JsonPath& at, const std::string& reference,
                                  std::function<std::string(Object&)> assign) {
    // The position is stored as text because the caller's JsonPath may be gone by the time the
    // reference is resolved.
    deferred_.push_back({at.ToPointer(), reference, std::move(assign)});
}

std::shared_ptr<Object> SceneBuilder::LoadAsset(const JsonPath& at, const std::string& path) {
    const std::string normalized = AssetDatabase::Normalize(path);
    if (normalized.empty()) Fail(at, "\"" + path + "\" is not a path inside the assets folder");
    AssetDatabase& db = world_.assets();
    // An asset still loading has been reached again from its own contents, as when a prefab holds
    // an instance of itself. This must be tested before Load is called.
    if (db.IsLoading(normalized)) Fail(at, "\"" + path + "\" refers back to itself");
    std::error_code ec;
    // An asset already loaded needs no file on disk. For the others, testing here lets the error
    // point at the place that named the asset.
    if (!db.IsLoaded(normalized) && !std::filesystem::is_regular_file(db.FileOf(normalized), ec)) {
        Fail(at, "no asset at \"" + path + "\"");
    }
    return db.Load(normalized);
}

int SceneBuilder::LayerIndex(const JsonPath& at, const std::string& name) const {
    const int i = world_.project().LayerIndex(name);
    if (i < 0) Fail(at, "unknown layer \"" + name + "\"");
    return i;
}

const Registry& SceneBuilder::registry() const {
    return world_.registry();
}

// ---------------------------------------------------------------- objects

void SceneBuilder::DeclareId(const Json& j, Object& o, const JsonPath& at) {
    // Objects and components share one set of ids per file, so "@id" can lead to either.
    Expect(j, Json::value_t::string, "an id string", *this, at);
    const std::string& id = j.get_ref<const std::string&>();
    // A reference is split at its first slash, so an id containing one could never be found.
    if (id.empty() || id.find('/') != std::string::npos)
        Fail(at, "an id must be a name without '/'");
    // emplace keeps the earlier entry and reports false on a duplicate.
    if (!ids_.emplace(id, &o).second) Fail(at, "id \"" + id + "\" is used twice");
}

// Builds one object with everything below it, calling itself again through ReadChildren.
// Components and children are only noted while the keys are scanned, so header keys apply first,
// then components, then children, whatever their order in the file.
std::unique_ptr<GameObject> SceneBuilder::BuildObject(const Json& j, const JsonPath& at) {
    Expect(j, Json::value_t::object, "an object description", *this, at);
    if (j.contains("prefab")) return BuildInstance(j, at);
    auto o = std::make_unique<GameObject>(world_, "GameObject");
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "components") {
            components = &it.value();
        } else if (key == "children") {
            children = &it.value();
        } else if (key == "@id") {
            DeclareId(*it, *o, keyAt);
        } else if (key == "overrides") {
            Fail(keyAt, "\"overrides\" apply to prefab instances only");
        } else {
            ReadHeaderKey(key, *it, *o, keyAt);
        }
    }
    if (components) ReadComponents(*components, *o, at.Key("components"));
    if (children) ReadChildren(*children, *o, at.Key("children"));
    return o;
}

// Clones the prefab and layers the instance's own data on top: header keys, then overrides, then
// added components and children.
std::unique_ptr<GameObject> SceneBuilder::BuildInstance(const Json& j, const JsonPath& at) {
    const JsonPath prefabAt = at.Key("prefab");
    const Json& ref = Expect(j["prefab"], Json::value_t::string, "a prefab path", *this, prefabAt);
    // The cast gives null for an asset of another type, which is then reported as not being a
    // prefab.
    std::shared_ptr<Prefab> prefab =
        std::dynamic_pointer_cast<Prefab>(LoadAsset(prefabAt, ref.get<std::string>()));
    if (!prefab) Fail(prefabAt, "\"" + ref.get<std::string>() + "\" is not a prefab");
    // Later changes go to this clone, so the shared prefab stays as it was loaded.
    std::unique_ptr<GameObject> o = world_.CloneDetached(prefab->root());
    const Json* overrides = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "prefab") continue;
        if (key == "overrides") {
            overrides = &it.value();
        } else if (key == "components") {
            components = &it.value();
        } else if (key == "children") {
            children = &it.value();
        } else if (key == "@id") {
            DeclareId(*it, *o, keyAt);
        } else {
            ReadHeaderKey(key, *it, *o, keyAt);
        }
    }
    // Overrides run before anything is added, so their child paths and component numbers refer to
    // the prefab's own contents. They run after the header keys, so an override that sets "name"
    // on the root replaces the instance's "name".
    if (overrides) {
        const JsonPath oa = at.Key("overrides");
        Expect(*overrides, Json::value_t::array, "an array of overrides", *this, oa);
        for (size_t i = 0; i < overrides->size(); ++i) {
            ApplyOverride((*overrides)[i], *o, oa.Index(static_cast<long>(i)));
        }
    }
    if (components) ReadComponents(*components, *o, at.Key("components"));
    if (children) ReadChildren(*children, *o, at.Key("children"));
    return o;
}

// Serves plain objects, prefab instances and overrides that name no component, so a key added here
// becomes valid in all three.
void SceneBuilder::ReadHeaderKey(const std::string& key, const Json& v, GameObject& o,
                                 const JsonPath& at) {
    if (key == "name") {
        o.SetName(Expect(v, Json::value_t::string, "a name", *this, at).get<std::string>());
    } else if (key == "tag") {
        const std::string tag =
            Expect(v, Json::value_t::string, "a tag", *this, at).get<std::string>();
        // Tags must be known to the project, so a misspelt one fails at load.
        if (!world_.project().HasTag(tag)) Fail(at, "unknown tag \"" + tag + "\"");
        o.SetTag(tag);
    } else if (key == "layer") {
        if (v.is_string()) {
            o.SetLayer(LayerIndex(at, v.get<std::string>()));
        } else {
            int layer = 0;
            // The int reader already refuses fractions and values beyond int, which leaves only
            // the layer range to check.
            FieldTraits<int>::Read(v, layer, *this, at);
            if (layer < 0 || layer > 31) Fail(at, "a layer is 0 to 31");
            o.SetLayer(layer);
        }
    } else if (key == "active") {
        // Not yet in a scene: only the switch changes, nothing wakes.
        o.SetActive(Expect(v, Json::value_t::boolean, "a boolean", *this, at).get<bool>());
    } else if (key == "transform") {
        ReadTransform(v, o.transform(), at);
    } else {
        Fail(at, "unknown key \"" + key + "\" of an object");
    }
}

// Keys left out keep their current values: an instance that gives only "position" keeps the
// prefab's rotation and scale.
void SceneBuilder::ReadTransform(const Json& j, Transform& t, const JsonPath& at) {
    Expect(j, Json::value_t::object, "a transform object", *this, at);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "position") {
            Vector3 p;
            FieldTraits<Vector3>::Read(*it, p, *this, keyAt);
            t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            FieldTraits<Quaternion>::Read(*it, q, *this, keyAt);
            t.SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s;
            FieldTraits<Vector3>::Read(*it, s, *this, keyAt);
            t.SetLocalScale(s);
        } else {
            Fail(keyAt, "unknown key \"" + key + "\" of a transform");
        }
    }
}

void SceneBuilder::ReadComponents(const Json& j, GameObject& o, const JsonPath& at) {
    Expect(j, Json::value_t::array, "an array of components", *this, at);
    for (size_t i = 0; i < j.size(); ++i) {
        const JsonPath ca = at.Index(static_cast<long>(i));
        const Json& cj = Expect(j[i], Json::value_t::object, "a component description", *this, ca);
        auto typeIt = cj.find("type");
        if (typeIt == cj.end()) Fail(ca, "a component needs a \"type\"");
        const JsonPath typeAt = ca.Key("type");
        const std::string typeName =
            Expect(*typeIt, Json::value_t::string, "a type name", *this, typeAt).get<std::string>();
        const TypeInfo* type = world_.registry().Find(typeName);
        if (!type) Fail(typeAt, "unknown component type \"" + typeName + "\"");
        // A registered type may still be an asset, or a component with no create function; neither
        // can be added to an object.
        if (!type->isComponent || !type->create)
            Fail(typeAt, "\"" + typeName + "\" is not a component type");
        if (type == &TypeOf<Transform>()) Fail(typeAt, "every object has its transform already");
        // The component is added before its fields are read, because references queued by those
        // fields keep pointers into it.
        Component* c = o.AddComponent(*type);
        ReadFields(cj, *c, ca, true);
    }
}

// Each child is complete with its own subtree before the world attaches it to `o`. On a prefab
// instance these join the cloned children.
void SceneBuilder::ReadChildren(const Json& j, GameObject& o, const JsonPath& at) {
    Expect(j, Json::value_t::array, "an array of objects", *this, at);
    for (size_t i = 0; i < j.size(); ++i) {
        auto child = BuildObject(j[i], at.Index(static_cast<long>(i)));
        world_.Adopt(std::move(child), &o, nullptr);
    }
}

// Reads a component's values from `j`. `allowType` is true for a component description and false
// for an override's "set", where "type" and "@id" have no special meaning.
void SceneBuilder::ReadFields(const Json& j, Component& c, const JsonPath& at, bool allowType) {
    const TypeInfo& type = c.type();
    size_t reserved = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" && allowType) {
            ++reserved;
        } else if (key == "@id" && allowType) {
            ++reserved;
            DeclareId(*it, c, at.Key(key));
        } else if (key == "enabled") {
            ++reserved;
            bool enabled = true;
            FieldTraits<bool>::Read(*it, enabled, *this, at.Key(key));
            c.SetEnabled(enabled);
        }
    }
    const size_t seen = type.read ? type.read(c, j, *this, at) : 0;
    // Comparing counts avoids checking each key when all is well. {"type", "enabled", "speed"} has
    // 2 reserved keys and 1 field, which matches its size of 3. With "speed" misspelt the sum is
    // 2, and the loop looks for the key to blame.
    if (seen + reserved != j.size()) {
        const std::string& typeName = world_.registry().NameOf(type);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const bool isReserved =
                key == "enabled" || (allowType && (key == "type" || key == "@id"));
            if (!isReserved && !type.HasField(key)) {
                Fail(at.Key(key), "unknown field \"" + key + "\" of " + typeName);
            }
        }
    }
}

// Changes one object inside a cloned prefab, or one component of it. The keys are gathered first
// because "set" can be applied only once the target is known.
void SceneBuilder::ApplyOverride(const Json& j, GameObject& root, const JsonPath& at) {
    Expect(j, Json::value_t::object, "an override object", *this, at);
    std::string path;
    std::string componentName;
    int index = 0;
    const Json* set = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const JsonPath keyAt = at.Key(key);
        if (key == "path") {
            path =
                Expect(*it, Json::value_t::string, "a child path", *this, keyAt).get<std::string>();
        } else if (key == "component") {
            componentName =
                Expect(*it, Json::value_t::string, "a type name", *this, keyAt).get<std::string>();
        } else if (key == "index") {
            FieldTraits<int>::Read(*it, index, *this, keyAt);
        } else if (key == "set") {
            set = &Expect(*it, Json::value_t::object, "an object of values", *this, keyAt);
        } else {
            Fail(keyAt, "unknown key \"" + key + "\" of an override");
        }
    }
    if (!set) Fail(at, "an override needs \"set\"");
    // Without "path" the override applies to the instance's root.
    GameObject* target = &root;
    if (!path.empty()) {
        Transform* t = root.transform().Find(path);
        if (!t) Fail(at.Key("path"), "the prefab has no child \"" + path + "\"");
        target = &t->gameObject();
    }
    const JsonPath setAt = at.Key("set");
    // With no component named, "set" holds header keys such as "tag" or "transform".
    if (componentName.empty()) {
        for (auto it = set->begin(); it != set->end(); ++it) {
            ReadHeaderKey(it.key(), *it, *target, setAt.Key(it.key()));
        }
        return;
    }
    const TypeInfo* type = world_.registry().Find(componentName);
    if (!type) Fail(at.Key("component"), "unknown component type \"" + componentName + "\"");
    Component* found = nullptr;
    int seen = 0;
    for (size_t i = 0; i < target->componentCount() && !found; ++i) {
        Component* c = target->componentAt(i);
        // `seen` advances only on a matching component, so `index` counts from 0 among matches.
        // For components A, B, B and index 1 of B, the first B compares 0 and the second compares
        // 1 and is taken. A negative index finds nothing.
        if (type->matches(*c) && seen++ == index) found = c;
    }
    if (!found)
        Fail(at, "the prefab object has no " + componentName + " number " + std::to_string(index));
    for (auto it = set->begin(); it != set->end(); ++it) {
        // Remembers component and field together, so two entries of the list cannot set the same
        // field of one component. Another instance has its own clones and does not collide. All
        // keys are checked before this entry writes anything.
        if (!overridden_.emplace(found, it.key()).second) {
            Fail(setAt.Key(it.key()), "\"" + it.key() + "\" is overridden twice");
        }
    }
    ReadFields(*set, *found, setAt, false);
}

// Runs the queued assignments in the order they were deferred and stops at the first failure.
// Errors are thrown directly because the position is now text, not the JsonPath that Fail takes.
void SceneBuilder::ResolveReferences() {
    // By index: resolving one reference may defer another (an object written as a callback's
    // argument, once the callback's operation is known).
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Copied because `assign` may add to deferred_, and growing it could move the element
        // while its function is running. The copy also keeps alive the text that `ref` views.
        const Deferred d = deferred_[i];
        // Drops the leading "@". "@door/Hinge/Knob" becomes "door/Hinge/Knob" with its slash at 4,
        // giving the id "door" and the child path "Hinge/Knob". With no slash, substr takes the
        // whole text as the id.
        const std::string_view ref = std::string_view(d.reference).substr(1);
        const size_t slash = ref.find('/');
        const std::string id(ref.substr(0, slash));
        auto it = ids_.find(id);
        if (it == ids_.end()) throw LoadError(file_, d.pointer, "no object with id \"" + id + "\"");
        Object* target = it->second;
        if (slash != std::string_view::npos) {
            GameObject* base = dynamic_cast<GameObject*>(target);
            // Ids are declared only for game objects and components, so whatever is not the first
            // must be the second. A child path after a component's id starts from the object that
            // holds it.
            if (!base) base = &static_cast<Component*>(target)->gameObject();
            Transform* t = base->transform().Find(ref.substr(slash + 1));
            if (!t)
                throw LoadError(
                    file_, d.pointer,
                    "\"" + id + "\" has no child \"" + std::string(ref.substr(slash + 1)) + "\"");
            target = &t->gameObject();
        }
        // The field decides whether it accepts the target: a Ref takes the object itself or its
        // component of the wanted type, and otherwise returns the error text.
        const std::string error = d.assign(*target);
        if (!error.empty()) throw LoadError(file_, d.pointer, error);
    }
    deferred_.clear();
}

}  // namespace engine
