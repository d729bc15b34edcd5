#pragma once
// Base of everything the engine owns by identity (objects, components, assets), and the weak
// handle through which everything else refers to them.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every handle to it; the object clears it when it goes away.
struct ObjectHandle {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A component goes by the name of its game object.
    virtual const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the whole run, never reused.
    std::int64_t GetInstanceID() const { return id_; }
    // What kind of object this is, as shown in logs: "GameObject" or a component's type name.
    virtual std::string KindName() const = 0;
    // Name followed by the kind in parentheses.
    std::string ToString() const { return name() + " (" + KindName() + ")"; }

    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

protected:
    std::string name_;

private:
    std::shared_ptr<ObjectHandle> handle_;
    std::int64_t id_;
};

// Weak handle: answers null once its object has been destroyed. T may be any class derived from
// Object, or an interface that such a class implements.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    Ref(T& p) { Assign(&p); }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) {
        Assign(other.get());
    }

    T* get() const {
        if (!handle_ || !handle_->object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(handle_->object);
        } else {
            return dynamic_cast<T*>(handle_->object);
        }
    }
    // The object the handle names, seen as its base.
    Object* object() const { return handle_ ? handle_->object : nullptr; }

    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return object() == other.object(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { handle_.reset(); }

private:
    void Assign(T* p) {
        if (!p) {
            handle_.reset();
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            handle_ = static_cast<const Object*>(p)->handle();
        } else {
            const Object* o = dynamic_cast<const Object*>(p);
            if (o) handle_ = o->handle();
        }
    }
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
