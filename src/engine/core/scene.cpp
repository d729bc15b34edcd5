/*
 * Lists a scene's root objects, which the scene goes on owning, and reorders them, telling the
 * world only when MoveAmong returns true.
 */
#include "engine/core/scene.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/sibling_order.hpp"
#include "engine/core/world.hpp"

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex, int handle)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), handle_(handle) {}

// Defined here because the header only forward-declares GameObject, and deleting the roots needs
// its full type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

int Scene::RootIndex(const GameObject& root) const {
    return IndexAmong(roots_, root);
}

void Scene::MoveRoot(const GameObject& root, int index) {
    if (MoveAmong(roots_, root, index)) root.world().OnOrderChanged();
}

}  // namespace engine
