#pragma once
// What the renderer draws, kept up to date by the components themselves (added when enabled,
// removed when disabled), so a frame never searches the scene for them.

#include <algorithm>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace engine {

class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class Camera;
class Light;
class Environment;

class RenderRegistry {
public:
    static RenderRegistry& Of(World& world) { return world.Service<RenderRegistry>(); }

    std::vector<Ref<MeshRenderer>> renderers;
    std::vector<Ref<ParticleSystem>> particles;
    std::vector<Ref<TrailRenderer>> trails;
    std::vector<Ref<Camera>> cameras;
    std::vector<Ref<Light>> lights;
    std::vector<Ref<Environment>> environments;

    template <class T>
    static void Add(std::vector<Ref<T>>& list, T& item) {
        list.emplace_back(&item);
    }
    template <class T>
    static void Remove(std::vector<Ref<T>>& list, T& item) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Ref<T>& r) { return r.get() == &item; });
        if (it != list.end()) list.erase(it);
    }
};

}  // namespace engine
