#pragma once
// The argument of a bindable operation: what authored callback lists pass to the operation they
// call, either the raised value or one written in the scene data. Written values may also be a
// scene object (its transform, for a transform parameter) or an asset such as a prefab.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/object.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

enum class ValueKind { None, Bool, Int, Float, String, Vector3, Object, Asset };

using Value = std::variant<std::monostate, bool, int, float, std::string, Vector3, Object*,
                           std::shared_ptr<Object>>;

const char* ValueKindName(ValueKind kind);

// How a C++ parameter type travels as a Value.
template <class A>
struct ArgTraits;

template <>
struct ArgTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static Value To(bool v) { return v; }
    static bool Ok(const Value& v) { return std::holds_alternative<bool>(v); }
    static bool From(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgTraits<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    static Value To(int v) { return v; }
    static bool Ok(const Value& v) { return std::holds_alternative<int>(v); }
    static int From(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Value To(float v) { return v; }
    static bool Ok(const Value& v) { return std::holds_alternative<float>(v); }
    static float From(const Value& v) { return std::get<float>(v); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static Value To(const std::string& v) { return v; }
    static bool Ok(const Value& v) { return std::holds_alternative<std::string>(v); }
    static const std::string& From(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgTraits<Vector3> {
    static constexpr ValueKind kind = ValueKind::Vector3;
    static Value To(const Vector3& v) { return v; }
    static bool Ok(const Value& v) { return std::holds_alternative<Vector3>(v); }
    static const Vector3& From(const Value& v) { return std::get<Vector3>(v); }
};
// Objects travel as pointers and arrive as the parameter's class, or not at all.
template <class T>
struct ArgTraits<T*> {
    static_assert(std::is_polymorphic_v<T>, "object arguments must be engine objects");
    static constexpr ValueKind kind = ValueKind::Object;
    static Value To(T* v) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<Object*>(const_cast<std::remove_const_t<T>*>(v));
        } else {
            return dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(v));
        }
    }
    static bool Ok(const Value& v) {
        return std::holds_alternative<Object*>(v) &&
               (std::get<Object*>(v) == nullptr || dynamic_cast<T*>(std::get<Object*>(v)));
    }
    static T* From(const Value& v) { return dynamic_cast<T*>(std::get<Object*>(v)); }
};
// Assets travel shared and arrive as the parameter's class, or not at all.
template <class T>
struct ArgTraits<std::shared_ptr<T>> {
    static constexpr ValueKind kind = ValueKind::Asset;
    static Value To(const std::shared_ptr<T>& v) {
        return std::shared_ptr<Object>(v, dynamic_cast<Object*>(v.get()));
    }
    static bool Ok(const Value& v) {
        const auto* held = std::get_if<std::shared_ptr<Object>>(&v);
        return held && (!*held || dynamic_cast<T*>(held->get()));
    }
    static std::shared_ptr<T> From(const Value& v) {
        return std::dynamic_pointer_cast<T>(std::get<std::shared_ptr<Object>>(v));
    }
};
template <class T>
struct ArgTraits<T&> {
    static constexpr ValueKind kind = ArgTraits<std::remove_cv_t<T>>::kind;
    static Value To(T& v) { return ArgTraits<std::remove_cv_t<T>>::To(v); }
    static bool Ok(const Value& v) { return ArgTraits<std::remove_cv_t<T>>::Ok(v); }
    static decltype(auto) From(const Value& v) { return ArgTraits<std::remove_cv_t<T>>::From(v); }
};
template <class T>
requires(std::is_polymorphic_v<T>) struct ArgTraits<T&> {
    static constexpr ValueKind kind = ValueKind::Object;
    static Value To(T& v) { return ArgTraits<T*>::To(&v); }
    static bool Ok(const Value& v) {
        return std::holds_alternative<Object*>(v) && dynamic_cast<T*>(std::get<Object*>(v));
    }
    static T& From(const Value& v) { return *dynamic_cast<T*>(std::get<Object*>(v)); }
};
template <class T>
struct ArgTraits<const T> : ArgTraits<T> {};

// One operation that authored callback lists may call on an object of a registered type.
struct OpInfo {
    std::string name;
    ValueKind argKind = ValueKind::None;
    // Calls the operation; false when the target or the argument is not of the right kind.
    std::function<bool(Object& target, const Value& arg)> invoke;
    // Whether a value suits the parameter (an object of its class, an asset of its type).
    std::function<bool(const Value& arg)> accepts;
    // Operations of two parameters, both written in the scene data: the second one, and the
    // call with both.
    ValueKind argKind2 = ValueKind::None;
    std::function<bool(const Value& arg)> accepts2;
    std::function<bool(Object& target, const Value& arg, const Value& arg2)> invoke2;
    int arity() const {
        return argKind == ValueKind::None ? 0 : argKind2 == ValueKind::None ? 1 : 2;
    }
};

}  // namespace engine
