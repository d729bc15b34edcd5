#pragma once
// Base of the app-wide services (player record, ads, settings, back stack, web requester): one
// instance per type for the whole app, found in the loaded scenes or made on an object that
// survives scene loads. Once an instance has been destroyed none is handed out or made again,
// so nothing is brought back to life while the app shuts down.
//
//   class Globals : public Singleton<Globals> { ... };
//   Globals* globals = Globals::instance();   // null during shutdown

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_of.hpp"
#include "engine/core/world.hpp"

template <class T>
class Singleton : public engine::Behaviour {
public:
    // The one instance of T, or null once any T has been destroyed.
    static T* instance();

    // Puts T into its quitting state. A derived class that reacts to its own destruction must
    // call this from its override.
    void OnDestroy() override;

protected:
    Singleton() = default;

private:
    // Kept by the world, so that each world (each test) starts with no instance.
    struct State {
        engine::Ref<T> _instance;
        // Recursive: the derived Awake runs under the lock and may reach instance() itself.
        std::recursive_mutex _lock;
        std::atomic<bool> applicationIsQuitting{false};
    };
};

// ---- templates

template <class T>
T* Singleton<T>::instance() {
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::log::Error("[Singleton] No world is running, so there is no instance of {}",
                           engine::TypeOf<T>().cppName);
        return nullptr;
    }
    State& state = world->Service<State>();
    const std::string& typeName = world->registry().NameOf<T>();

    if (state.applicationIsQuitting) {
        engine::log::Warning(
            "[Singleton] Instance '{}' already destroyed on application quit. Won't create again "
            "- returning null.",
            typeName);
        return nullptr;
    }

    std::lock_guard lock(state._lock);
    if (T* present = state._instance.get()) return present;

    const std::vector<T*> found = world->FindObjectsOfType<T>();
    state._instance = found.empty() ? nullptr : found.front();

    if (found.size() >= 2) {
        engine::log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return state._instance.get();
    }

    if (!state._instance) {
        engine::GameObject* singleton = world->CreateGameObject();
        state._instance = singleton->AddComponent<T>();
        singleton->SetName("(singleton) " + typeName);
        world->DontDestroyOnLoad(*singleton);
        engine::log::Info(
            "[Singleton] An instance of {} is needed in the scene, so '{}' was created with "
            "DontDestroyOnLoad.",
            typeName, singleton->ToString());
    } else {
        engine::log::Info("[Singleton] Using instance already created: {}",
                          state._instance->gameObject().name());
    }
    return state._instance.get();
}

template <class T>
void Singleton<T>::OnDestroy() {
    world().template Service<State>().applicationIsQuitting = true;
}
