#pragma once
// The world: loaded scenes and their objects, clocks, systems and the frame. Each frame runs in
// this order:
//   1. clocks advance (game delta = min(real delta, maximumDeltaTime) x timeScale);
//   2. systems poll input;
//   3. fixed steps while the accumulator holds one: FixedUpdate, then each system's FixedStep;
//   4. Start for components that have not started, then Update;
//   5. routines resume, then delayed calls fire;
//   6. systems animate, then LateUpdate;
//   7. systems render;
//   8. queued destructions (OnDisable, then OnDestroy, children first), pending scene loads,
//      then each system's EndOfFrame.
// Components enabled during a frame get Start on the next pass of step 4, before their first
// FixedUpdate or Update.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/asset_database.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/load_result.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/system.hpp"
#include "engine/core/time.hpp"

namespace engine {

class Prefab;
struct SceneData;

// A scene load spread over frames, or an unload (the world drives both).
class AsyncOperation {
public:
    // `requestedFrame`: the frameCount when asked for; the work begins on a later frame.
    explicit AsyncOperation(std::string path, LoadSceneMode mode = LoadSceneMode::Single,
                            long requestedFrame = 0)
        : path_(std::move(path)), mode_(mode), requestedFrame_(requestedFrame) {}

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Empty when the load succeeded.
    const std::string& error() const { return error_; }
    // Runs once the load is done (also when it failed).
    Action<AsyncOperation&> completed;

    const std::string& path() const { return path_; }
    LoadSceneMode mode() const { return mode_; }
    long requestedFrame() const { return requestedFrame_; }
    // The scene's file once read (half way), built on a later frame; empty before.
    const std::shared_ptr<SceneData>& read() const { return data_; }
    void Read(std::shared_ptr<SceneData> data) {
        data_ = std::move(data);
        progress_ = 0.5f;
    }
    // Done, failed when `error` is not empty; what was read is let go. `completed` is the
    // caller's to raise.
    void Finish(std::string error = {}) {
        error_ = std::move(error);
        data_.reset();
        progress_ = 1.0f;
        done_ = true;
    }

private:
    std::string path_;
    LoadSceneMode mode_;
    long requestedFrame_;
    std::shared_ptr<SceneData> data_;
    bool done_ = false;
    float progress_ = 0.0f;
    std::string error_;
};

// What took the application from the screen: the system (in the background, minimised), or a
// full-screen advert over it, as an advert's own screen does on a phone.
enum class PauseSource : unsigned { System = 1u << 0, FullScreenAdvert = 1u << 1 };

struct WorldOptions {
    // Headless runs simulate every clock, real time included, from a fixed frame step.
    bool simulatedClock = true;
    double frameStep = 1.0 / 60.0;
    std::filesystem::path assetsRoot;
};

class World {
public:
    World(const Registry& registry, Project project, WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this process (the last one made and not yet gone), for the static accessors
    // that game code expects, such as singletons.
    static World* Current();

    const Registry& registry() const { return registry_; }
    const Project& project() const { return project_; }
    const WorldOptions& options() const { return options_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    AssetDatabase& assets() { return *assets_; }
    RoutineScheduler& routines() { return routines_; }

    // ---- objects
    // A new empty root object in the active scene.
    GameObject* CreateGameObject(std::string name = "GameObject");
    // Clones a live object or a template with all its children. References inside the copied
    // tree point into the copy. Awake and OnEnable of the new active components run before the
    // call returns.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& component, Transform* parent = nullptr) {
        GameObject* copy = Instantiate(component.gameObject(), parent);
        return static_cast<T*>(copy->componentAt(IndexOf(component)));
    }

    // Destroys an object (with its children) or a component at the end of the frame, or once
    // `delay` seconds of game time have passed.
    void Destroy(Object* object, float delay = 0.0f);
    void Destroy(Object& object, float delay = 0.0f) { Destroy(&object, delay); }
    // Keeps the object's root across single scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Components of type T on objects active in the hierarchy (behaviours also enabled), in scene
    // load order (the objects kept across loads last), each scene depth first from its roots in
    // order, and each object's components in order. The answer is kept by type until a component
    // of that type comes or goes, is switched, or its object's activity or place changes, so
    // asking again is a table read.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // First active object with that name (or tag), in the same order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;

    // ---- scenes
    Scene& activeScene() { return *activeScene_; }
    bool SetActiveScene(Scene& scene);
    // Loaded scenes in load order; the scene of objects kept across loads is not among them.
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& dontDestroyOnLoadScene() { return *keptScene_; }
    Scene* FindScene(const std::string& path) const;

    // A scene is named by its path (under the assets folder, or a file), or by its name alone
    // when the project's list holds a scene of that name ("MainMenu").
    // Reads and builds the scene at once; a bad file changes nothing and returns the error.
    // Outside a frame the scene is activated at once; inside one, at the end of the frame.
    LoadResult LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Reads the file on the next frame, builds on the one after, and activates at its end.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene, named by path or name, at the end of the frame (the next frame's
    // when asked outside one). Null when no such scene is loaded, or when it is the only one.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& path);
    // Runs after the new scene's Awake and OnEnable, before its Start.
    Action<Scene&, LoadSceneMode> sceneLoaded;

    // ---- frame
    // One frame with the clock of the options: the frame step, or the monotonic clock.
    void Frame();
    // One frame of `realDelta` seconds.
    void Step(double realDelta);
    // The length of the frame about to run on the clock of the options: the frame step, or the
    // monotonic clock's time since the last call. Frame() is Step(NextFrameDelta()).
    double NextFrameDelta();
    bool inFrame() const { return inFrame_; }

    // ---- application pause
    // The one way the platform tells the game it left the screen or came back (the window's
    // events, the page's visibility, an advert's screen). The application is paused while any
    // source holds it: game time stops (no game or physics step; real time goes on), and on each
    // change every enabled component on an active object gets OnApplicationPause, in the order
    // FindObjectsOfType lists them. The same state asked again changes nothing.
    void SetApplicationPaused(bool paused, PauseSource source = PauseSource::System);
    bool applicationPaused() const { return pausedBy_ != 0; }

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemsByType_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Per-type state of singletons: kept by the world so that every world starts afresh.
    template <class T>
    T& Service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(std::make_shared<T>());
        return *static_cast<T*>(slot.get());
    }

    // ---- called by objects and components
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& component);
    void OnComponentAdded(Component& component);
    // The order of an object's siblings changed.
    void OnOrderChanged() { TouchedAll(); }
    // Moves `object` (owned elsewhere) under `parent`, or to the roots of `scene`.
    void Reparent(GameObject& object, GameObject* parent, Scene* scene);
    // Hands a detached tree (built by the loader) to a scene or a parent and activates it.
    GameObject* Adopt(std::unique_ptr<GameObject> root, GameObject* parent, Scene* scene);
    // Copies a tree without attaching it anywhere; no lifecycle runs.
    std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    std::string TypeName(const Component& component) const;

private:
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };
    struct PendingLoad {
        std::shared_ptr<SceneData> data;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };

    static size_t IndexOf(const Component& c);
    // The list that owns an object: its parent's children or its scene's roots; null for
    // templates and objects being built.
    static std::vector<std::unique_ptr<GameObject>>* OwningList(GameObject& object);
    void Awaken(Component& c);
    // OnDestroy, once, for a component that was woken.
    void CallOnDestroy(Component& c);
    // Into the per-frame list when its type has per-frame hooks and it is not there yet.
    void AddUpdater(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RefreshActive(GameObject& root);
    void RunStarts();
    template <class F>
    void ForEachUpdater(std::uint32_t hook, F&& f);
    void ProcessDestroys();
    void TearDown(GameObject& object);
    void TearDownAll(std::vector<std::unique_ptr<GameObject>>& objects);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void ActivateScene(std::shared_ptr<SceneData> data, LoadSceneMode mode);
    void AdvanceAsyncLoads();
    void ProcessUnloads();
    void UnloadScene(Scene& scene);
    template <class F>
    void VisitObjects(bool includeInactive, F&& f) const;
    template <class P>
    GameObject* FindFirst(P&& matches) const;
    // The kept answer of FindObjectsOfType<T>, each entry a T*; found again when stale.
    template <class T>
    const std::vector<void*>& Lookup(bool includeInactive) const;
    // The kept answers that `c` (or a component of the tree) is among or may join are stale.
    void Touched(const Component& c);
    void TouchedTree(const GameObject& root);
    void TouchedAll();

    const Registry& registry_;
    Project project_;
    WorldOptions options_;
    Time time_;
    double accumulator_ = 0.0;
    std::chrono::steady_clock::time_point lastFrame_;
    bool clockStarted_ = false;
    bool inFrame_ = false;
    bool tearingDown_ = false;
    unsigned pausedBy_ = 0;  // PauseSource bits
    int nextSceneHandle_ = 1;

    std::unique_ptr<AssetDatabase> assets_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> keptScene_;
    Scene* activeScene_ = nullptr;

    std::vector<Component*> updaters_;  // started, enabled components with per-frame hooks
    size_t deadUpdaters_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> pendingUnloads_;  // by handle

    RoutineScheduler routines_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    struct TypeLookup {
        bool fresh = false;
        bool (*matches)(const Component&) = nullptr;  // c is a T
        std::vector<void*> found;
    };
    mutable std::unordered_map<std::type_index, TypeLookup> lookups_[2];  // [includeInactive]
};

// ---- templates

template <class F>
void World::VisitObjects(bool includeInactive, F&& f) const {
    std::vector<GameObject*> stack;
    auto visitScene = [&](const Scene& scene) {
        for (auto it = scene.roots_.rbegin(); it != scene.roots_.rend(); ++it) {
            stack.push_back(it->get());
        }
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (!f(*o)) {
                stack.clear();
                return false;
            }
            for (size_t i = o->childCount(); i-- > 0;)
                stack.push_back(o->child(i));
        }
        return true;
    };
    for (const auto& s : scenes_) {
        if (!visitScene(*s)) return;
    }
    visitScene(*keptScene_);
}

template <class T>
const std::vector<void*>& World::Lookup(bool includeInactive) const {
    TypeLookup& lookup = lookups_[includeInactive ? 1 : 0][std::type_index(typeid(T))];
    if (lookup.fresh) return lookup.found;
    lookup.fresh = true;
    lookup.matches = []([[maybe_unused]] const Component& c) {
        // Every component is a Component: no cast to ask (and GCC warns at one that cannot fail).
        if constexpr (std::is_base_of_v<T, Component>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&c) != nullptr;
        }
    };
    lookup.found.clear();
    VisitObjects(includeInactive, [&](GameObject& o) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.componentAt(i);
            if (!includeInactive && !c->enabled()) continue;
            if (auto* t = dynamic_cast<T*>(c)) lookup.found.push_back(t);
        }
        return true;
    });
    return lookup.found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    const std::vector<void*>& found = Lookup<T>(includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* t : found)
        out.push_back(static_cast<T*>(t));
    return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    const std::vector<void*>& found = Lookup<T>(includeInactive);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

}  // namespace engine
