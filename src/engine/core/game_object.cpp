/*
 * Builds, changes and copies the nodes of the object tree. Each node owns its children and
 * components, and the world is told when a component is attached or the active flag changes.
 * Cloning bypasses those notifications: it produces a detached tree plus a map from originals to
 * copies, with which component fields can be filled in later.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

// The transform is a member and never passes through AttachComponent, so its owner and type are
// set here.
GameObject::GameObject(World& world, std::string name) : world_(&world) {
    SetName(std::move(name));
    transform_.gameObject_ = this;
    transform_.type_ = &TypeOf<Transform>();
}

// The explicit order matters: by default members die in reverse declaration order, which would
// destroy the components and transform before the children.
GameObject::~GameObject() {
    // Children and components go first; their handles are cleared by their own destructors.
    children_.clear();
    components_.clear();
}

void GameObject::SetTag(const std::string& tag) {
    if (!world_->project().HasTag(tag)) {
        log::Error("Tag: {} is not defined (object {})", tag, name());
        return;
    }
    tag_ = tag;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::Error("A game object can only be in one layer, 0 to 31; {} refused {}", name(), layer);
        return;
    }
    layer_ = layer;
}

// Only the object's own flag changes here; setting the same value again does not reach the world.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->OnActiveChanged(*this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.isComponent || !type.create) return nullptr;
    std::unique_ptr<Object> made = type.create();
    // The isComponent check above is what justifies this unchecked downcast.
    auto* raw = static_cast<Component*>(made.release());
    AttachComponent(std::unique_ptr<Component>(raw), type);
    return raw;
}

std::unique_ptr<GameObject> GameObject::CloneTree(World& world, CloneMap& map) const {
    auto copy = std::make_unique<GameObject>(world, name());
    copy->tag_ = tag_;
    copy->layer_ = layer_;
    copy->activeSelf_ = activeSelf_;
    Transform& t = copy->transform_;
    t.SetLocalPosition(transform_.localPosition());
    t.SetLocalRotation(transform_.localRotation());
    t.SetLocalScale(transform_.localScale());
    // Copies are recorded under the original's address, so a reference inside the tree can be
    // redirected to its counterpart. The transform is entered here only, not in the component
    // pairs, as its local values are already copied.
    map.copies.emplace(this, copy.get());
    map.copies.emplace(&transform_, &t);
    copy->components_.reserve(components_.size());
    for (const auto& c : components_) {
        copy->components_.push_back(c->CloneShell(*copy));
        map.copies.emplace(c.get(), copy->components_.back().get());
        map.components.emplace_back(c.get(), copy->components_.back().get());
    }
    copy->children_.reserve(children_.size());
    for (const auto& child : children_) {
        std::unique_ptr<GameObject> childCopy = child->CloneTree(world, map);
        // The parent is set before ParentChanged, so the transform is notified with the new link
        // in place.
        childCopy->parent_ = copy.get();
        childCopy->transform().ParentChanged();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

void GameObject::AssignScene(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_)
        c->AssignScene(scene);
}

// Owner and type are filled in and the component is stored before the world hears of it, because
// Awake and OnEnable may run inside that call and use them.
void GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->gameObject_ = this;
    c->type_ = &type;
    Component& added = *c;
    components_.push_back(std::move(c));
    world_->OnComponentAdded(added);
}

}  // namespace engine
