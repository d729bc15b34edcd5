/*
 * Keeps the world's list of scenes, turning scene data into live scenes and taking them down
 * again. Both kinds of load end in ActivateScene: LoadScene reads at once but queues the
 * activation when called inside a frame, while AdvanceAsyncLoads moves each operation on by one
 * step per call. Unload requests only queue a scene handle, which ProcessUnloads resolves later.
 * Operations are finished before their completed event is raised, so handlers see the final
 * result.
 */
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_builder.hpp"
#include "engine/core/world.hpp"

// Scenes of a world: loading at once or over frames, activating what was read, and unloading.

namespace engine {

// ---------------------------------------------------------------- scenes

bool World::SetActiveScene(Scene& scene) {
    for (auto& s : scenes_) {
        if (s.get() == &scene) {
            activeScene_ = &scene;
            return true;
        }
    }
    return false;
}

Scene* World::FindScene(const std::string& path) const {
    // The first match in list order wins, whether it matches by path or by name.
    for (auto& s : scenes_) {
        if (s->path() == path || s->name() == path) return s.get();
    }
    return nullptr;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& path) {
    Scene* scene = FindScene(path);
    if (!scene || scenes_.size() < 2) return nullptr;
    auto op = std::make_shared<AsyncOperation>(scene->path());
    // The handle is stored instead of a pointer because the scene may be destroyed before
    // ProcessUnloads runs.
    pendingUnloads_.emplace_back(scene->handle(), op);
    return op;
}

void World::ProcessUnloads() {
    std::vector<std::pair<int, std::shared_ptr<AsyncOperation>>> unloads;
    // Unloads requested by a completed handler land in the emptied list and wait for the next
    // call, so this loop is never disturbed.
    unloads.swap(pendingUnloads_);
    for (auto& [handle, op] : unloads) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [h = handle](const auto& s) { return s->handle() == h; });
        // A single load may have replaced it already; the last scene always stays.
        if (it != scenes_.end() && scenes_.size() > 1) {
            // Ownership is taken before the erase, so the scene outlives its list entry until
            // UnloadScene has torn its objects down.
            std::unique_ptr<Scene> gone = std::move(*it);
            scenes_.erase(it);
            TouchedAll();
            if (activeScene_ == gone.get()) activeScene_ = scenes_.front().get();
            UnloadScene(*gone);
            op->Finish();
        } else {
            op->Finish("the scene is no longer loaded");
        }
        op->completed.Raise(*op);
    }
}

void World::UnloadScene(Scene& scene) {
    TearDownAll(scene.roots_);
    scene.roots_.clear();
    TouchedAll();
}

LoadResult World::LoadScene(const std::string& path, LoadSceneMode mode) {
    std::shared_ptr<SceneData> data;
    try {
        data = SceneBuilder::ReadScene(*this, path);
    } catch (const LoadError& e) {
        log::Error("{}", e.what());
        return e;
    }
    // Reading has already succeeded here, so an empty result means the data was read, not that the
    // scene is active yet.
    if (inFrame_) {
        pendingLoads_.push_back({std::move(data), mode, nullptr});
    } else {
        ActivateScene(std::move(data), mode);
    }
    return {};
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>(path, mode, time_.frameCount);
    asyncLoads_.push_back(op);
    return op;
}

void World::AdvanceAsyncLoads() {
    std::vector<std::shared_ptr<AsyncOperation>> finished;
    // Over a copy: the new scene's Awake and OnEnable may ask for further loads.
    const std::vector<std::shared_ptr<AsyncOperation>> ops = asyncLoads_;
    for (const auto& op : ops) {
        if (op->requestedFrame() >= time_.frameCount) continue;  // asked for during this frame
        try {
            // Reading and building take separate calls: with one call a frame, a load asked for in
            // frame 10 is read in 11 and activated in 12.
            if (!op->read()) {
                op->Read(SceneBuilder::ReadSceneFile(*this, op->path()));
                continue;
            }
            SceneBuilder::BuildScene(*this, *op->read());
            ActivateScene(op->read(), op->mode());
            op->Finish();
        } catch (const LoadError& e) {
            log::Error("{}", e.what());
            op->Finish(e.what());
        }
        finished.push_back(op);
    }
    // Erasing by isDone, not clearing, keeps loads that were added during activation.
    std::erase_if(asyncLoads_, [](const auto& op) { return op->isDone(); });
    for (auto& op : finished)
        op->completed.Raise(*op);
}

void World::ActivateScene(std::shared_ptr<SceneData> data, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        std::vector<std::unique_ptr<Scene>> old;
        old.swap(scenes_);
        for (auto& s : old)
            UnloadScene(*s);
        old.clear();
        time_.timeSinceLevelLoad = 0.0;
    }
    scenes_.push_back(std::make_unique<Scene>(data->name, data->path,
                                              project_.SceneIndex(data->path), nextSceneHandle_++));
    Scene& scene = *scenes_.back();
    TouchedAll();
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = &scene;
    std::vector<GameObject*> roots;
    for (auto& root : data->roots) {
        roots.push_back(root.get());
        root->AssignScene(&scene);
        scene.roots_.push_back(std::move(root));
    }
    data->roots.clear();
    // Objects are refreshed only once every root belongs to the scene, so whatever wakes first
    // finds the scene complete.
    for (GameObject* r : roots)
        RefreshActive(*r);
    sceneLoaded.Raise(scene, mode);
}

}  // namespace engine
