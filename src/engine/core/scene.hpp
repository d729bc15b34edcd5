#pragma once
// A loaded scene: its path and its root objects in order.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    // `handle` is unique among the scenes of one world.
    Scene(std::string name, std::string path, int buildIndex, int handle);
    ~Scene();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    size_t rootCount() const { return roots_.size(); }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Where `root` stands among the roots; 0 when it is not one.
    int RootIndex(const GameObject& root) const;
    // Moves `root` to `index`, kept within the roots, and tells the world the order changed.
    void MoveRoot(const GameObject& root, int index);

private:
    friend class World;
    std::string name_;
    std::string path_;
    int buildIndex_;
    int handle_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
