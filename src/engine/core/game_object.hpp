#pragma once
// A game object: a node of the scene hierarchy with a transform and components. Objects are
// owned by their scene (roots) or their parent (children); hold them through Ref.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_info.hpp"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    // The loaded scene holding the object; null for prefab templates and objects being built.
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    std::string KindName() const override { return "GameObject"; }

    const std::string& tag() const { return tag_; }
    // Tags must be declared in the project; an unknown tag is logged and ignored.
    void SetTag(const std::string& tag);
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return children_[i].get(); }

    // Adds a component; when the object is active its Awake and OnEnable run before this returns.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

    // The transform first, then the others in the order they were added.
    size_t componentCount() const { return components_.size() + 1; }
    Component* componentAt(size_t i) {
        return i == 0 ? static_cast<Component*>(&transform_) : components_[i - 1].get();
    }
    const Component* componentAt(size_t i) const {
        return i == 0 ? static_cast<const Component*>(&transform_) : components_[i - 1].get();
    }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Self first, then children depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;

    bool destroyQueued() const { return destroyQueued_; }

    // What a clone made: each original object, transform and component with its copy, and the
    // component pairs in the order they were made.
    struct CloneMap {
        std::unordered_map<const Object*, Object*> copies;
        std::vector<std::pair<const Component*, Component*>> components;
    };
    // A copy of this object and its children in `world`, attached nowhere, with components of
    // the same types whose fields are still to be copied (see World::CloneDetached).
    std::unique_ptr<GameObject> CloneTree(World& world, CloneMap& map) const;

private:
    friend class World;
    friend class Transform;

    void AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    // Puts this object and every object below it in `scene`.
    void AssignScene(Scene* scene);

    World* world_;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool tornDown_ = false;  // OnDisable and OnDestroy have run; only the memory is left
};

// ---- templates

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return const_cast<Transform*>(&transform_);
    } else {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (size_t i = 0; i < componentCount(); ++i) {
        if (auto* t = dynamic_cast<T*>(const_cast<Component*>(componentAt(i)))) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy_ && o->scene_) continue;
        o->GetComponents(out);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

namespace detail {
template <class T>
T* ReferencedAs(Object& target) {
    if (auto* t = dynamic_cast<T*>(&target)) return t;
    if constexpr (!std::is_same_v<T, GameObject>) {
        if (auto* go = dynamic_cast<GameObject*>(&target)) return go->GetComponent<T>();
        if (auto* c = dynamic_cast<Component*>(&target)) return c->gameObject().GetComponent<T>();
    } else {
        if (auto* c = dynamic_cast<Component*>(&target)) return &c->gameObject();
    }
    return nullptr;
}
}  // namespace detail

}  // namespace engine

#include "engine/core/type_of.hpp"

namespace engine {
template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "only components can be added");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AttachComponent(std::move(owned), TypeOf<T>());
    return raw;
}
}  // namespace engine
