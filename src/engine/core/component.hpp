#pragma once
// A component: one piece of behaviour or data attached to a game object. The engine calls the
// lifecycle hooks in the frame order of the world; see world.hpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/type_info.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;
class Collider;   // physics
class Collision;  // physics

// Which hooks a type overrides: the world calls only those of a frame, physics reports only to
// objects that hear them.
enum HookFlags : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookFrame = kHookUpdate | kHookFixedUpdate | kHookLateUpdate,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionStay = 1u << 7,
    kHookCollisionExit = 1u << 8,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& type() const { return *type_; }
    std::string KindName() const override;
    const std::string& name() const override;

    // Components on a type without an enabled switch (the transform) are always enabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy: the hooks run.
    bool isActiveAndEnabled() const { return enabledState_; }
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;

    // A new component of the same type with the same switch, for `owner`; its fields are left at
    // their defaults (the type's copy function fills them once the whole tree exists).
    std::unique_ptr<Component> CloneShell(GameObject& owner) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable ran and OnDisable has not
    bool destroyQueued_ = false;
    bool pendingStart_ = false;
    std::int32_t updateSlot_ = -1;  // index in the world's per-frame list
};

class Routine;
class RoutineHandle;

// The base of game components: a component that hosts routines and delayed calls. Both stop
// when the behaviour is disabled or destroyed.
class Behaviour : public Component {
public:
    // Runs the routine up to its first wait. An inactive host logs an error and runs nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Calls `fn` after `seconds` of game time (then every `repeatRate` seconds when above 0).
    void Invoke(std::function<void()> fn, float seconds);
    void InvokeRepeating(std::function<void()> fn, float seconds, float repeatRate);
    void CancelInvoke();
    bool IsInvoking() const;
};

}  // namespace engine
