/*
 * Builds a scene's record and lists its root objects in stored order as borrowed pointers, while
 * the scene keeps ownership.
 */
#include "engine/core/scene.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

Scene::Scene(std::string name, std::string path, int buildIndex, int handle)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), handle_(handle) {}

// Defined here because destroying the roots needs the complete GameObject type, which the header
// only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        out.push_back(r.get());
    return out;
}

}  // namespace engine
