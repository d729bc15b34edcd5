/*
 * Turns a C++ type into a table of plain functions and names, so that code holding only an Object
 * can create, read, copy, write and call it. TypeOf builds the table once per type through
 * BuildTypeInfo, which runs the type's Reflect with a different visitor for each job. Fields and
 * operations are gathered from a temporary instance, while hooks are found at compile time by
 * HooksOf.
 */
#pragma once
// Builds a type's TypeInfo from its Reflect member and the hooks it overrides.

#include <typeinfo>

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/type_info.hpp"

namespace engine {
namespace detail {

// Collects the operations a type names in Reflect.
class OperationCollector {
public:
    explicit OperationCollector(std::vector<OpInfo>& ops) : ops_(ops) {}
    // Reflect names fields and operations to the same visitor, so fields must be accepted here
    // though they are ignored.
    template <class F>
    void Field(std::string_view, F&) {}

    // Wraps a method without arguments; the value passed in is ignored and the method's result
    // dropped. Invoking gives false when the target is not a C.
    template <class C, class R>
    void Operation(std::string_view name, R (C::*fn)()) {
        OpInfo op;
        op.name = std::string(name);
        op.invoke = [fn](Object& target, const Value&) {
            auto* self = dynamic_cast<C*>(&target);
            if (!self) return false;
            (self->*fn)();
            return true;
        };
        ops_.push_back(std::move(op));
    }
    // The wrapper checks the argument itself, so a caller may invoke without asking accepts first;
    // a value that doesn't fit gives false and the method isn't called.
    template <class C, class R, class A>
    void Operation(std::string_view name, R (C::*fn)(A)) {
        OpInfo op;
        op.name = std::string(name);
        op.argKind = ArgTraits<A>::kind;
        op.invoke = [fn](Object& target, const Value& arg) {
            auto* self = dynamic_cast<C*>(&target);
            if (!self || !ArgTraits<A>::Ok(arg)) return false;
            (self->*fn)(ArgTraits<A>::From(arg));
            return true;
        };
        op.accepts = [](const Value& arg) { return ArgTraits<A>::Ok(arg); };
        ops_.push_back(std::move(op));
    }
    template <class C, class R, class A, class B>
    void Operation(std::string_view name, R (C::*fn)(A, B)) {
        OpInfo op;
        op.name = std::string(name);
        op.argKind = ArgTraits<A>::kind;
        op.accepts = [](const Value& arg) { return ArgTraits<A>::Ok(arg); };
        op.argKind2 = ArgTraits<B>::kind;
        op.accepts2 = [](const Value& arg) { return ArgTraits<B>::Ok(arg); };
        op.invoke = [](Object&, const Value&) { return false; };  // needs both arguments
        // Both arguments are checked before either is converted, so one bad argument means no call
        // at all.
        op.invoke2 = [fn](Object& target, const Value& arg, const Value& arg2) {
            auto* self = dynamic_cast<C*>(&target);
            if (!self || !ArgTraits<A>::Ok(arg) || !ArgTraits<B>::Ok(arg2)) return false;
            (self->*fn)(ArgTraits<A>::From(arg), ArgTraits<B>::From(arg2));
            return true;
        };
        ops_.push_back(std::move(op));
    }

private:
    // Refers to the list being filled, which must outlive the collector.
    std::vector<OpInfo>& ops_;
};

// The type of &T::Update names the class that declares it, so it is a Component member pointer
// only while neither T nor a base in between redeclares the hook. An override inherited from such
// a base therefore counts too. A hook must be accessible here and not overloaded in T, or taking
// its address won't compile.
template <class T>
std::uint32_t HooksOf() {
    std::uint32_t hooks = 0;
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
            hooks |= kHookUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
            hooks |= kHookFixedUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
            hooks |= kHookLateUpdate;
        }
        using OnTrigger = void (Component::*)(Collider&);
        using OnCollision = void (Component::*)(const Collision&);
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>) {
            hooks |= kHookTriggerEnter;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>) {
            hooks |= kHookTriggerStay;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>) {
            hooks |= kHookTriggerExit;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>) {
            hooks |= kHookCollisionEnter;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>) {
            hooks |= kHookCollisionStay;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>) {
            hooks |= kHookCollisionExit;
        }
    }
    return hooks;
}

template <class T>
TypeInfo BuildTypeInfo() {
    TypeInfo t;
    t.cppName = DemangledName(typeid(T).name());
    t.isComponent = std::is_base_of_v<Component, T>;
    t.matches = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    t.hooks = HooksOf<T>();
    // Without a default constructor, create stays null and the field and operation lists stay
    // empty, though read, copy and write are still set for a reflectable type.
    constexpr bool constructible = std::is_default_constructible_v<T> && !std::is_abstract_v<T>;
    if constexpr (constructible) {
        t.create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    }
    if constexpr (Reflectable<T>) {
        t.read = [](Object& o, const Json& j, ReadContext& ctx, const JsonPath& at) {
            JsonReadVisitor v(j, ctx, at);
            // The cast is unchecked: the caller must pass an object of type T or derived from it,
            // as matches would tell. The same holds for copy and write.
            static_cast<T&>(o).Reflect(v);
            return v.seen();
        };
        t.copy = [](const Object& s, Object& d, CopyContext& ctx) {
            // Reflect runs on the destination alone; the visitor is given both objects to pair
            // their fields.
            CopyVisitor v(&static_cast<const T&>(s), &static_cast<T&>(d), ctx);
            static_cast<T&>(d).Reflect(v);
        };
        t.write = [](const Object& s, Json& out) {
            JsonWriteVisitor v(out);
            const_cast<T&>(static_cast<const T&>(s)).Reflect(v);
        };
        if constexpr (constructible) {
            // A real T is constructed and destroyed here, so its constructor must work with no
            // game object around it.
            T probe;
            FieldNameVisitor names;
            probe.Reflect(names);
            t.fields = std::move(names.names);
            OperationCollector ops(t.operations);
            probe.Reflect(ops);
        }
    }
    return t;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    // Initialised once even when threads race to it. T's constructor must not ask for TypeOf of T,
    // since the probe would then re-enter this initialisation.
    static const TypeInfo info = detail::BuildTypeInfo<T>();
    return info;
}

}  // namespace engine
