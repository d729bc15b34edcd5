#pragma once
// Serialised fields: how each field type is read from authored JSON, copied when an object is
// cloned, and written back. A reflectable class names its fields and bindable operations once:
//
//   template <class V> void Reflect(V& v) {
//       v.Field("speed", speed);
//       v.Operation("Push", &Pusher::Push);
//   }

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/object.hpp"
#include "engine/core/value.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

class Registry;

// What reading a field needs from the loader: errors, references resolved once the whole file
// is known, assets, and the project's layer names.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual const std::string& file() const = 0;
    [[noreturn]] void Fail(const JsonPath& at, const std::string& message) const;
    // `reference` is "@id" or "@id/Child/Path"; `assign` runs once all objects exist and returns
    // an error text, or an empty one when the object was accepted.
    virtual void DeferReference(const JsonPath& at, const std::string& reference,
                                std::function<std::string(Object&)> assign) = 0;
    // Loads an asset by its path under the assets folder (an "assets/" prefix is allowed).
    virtual std::shared_ptr<Object> LoadAsset(const JsonPath& at, const std::string& path) = 0;
    virtual int LayerIndex(const JsonPath& at, const std::string& name) const = 0;
    virtual const Registry& registry() const = 0;
};

// Maps originals to their clones while an object tree is copied, so that references inside the
// copied tree point into the copy.
struct CopyContext {
    const std::unordered_map<const Object*, Object*>* remap = nullptr;
    Object* Map(Object* original) const {
        if (!remap || !original) return original;
        auto it = remap->find(original);
        return it == remap->end() ? original : it->second;
    }
};

// Names of an enumeration's values for authored data; specialise with
//   template <> struct EnumNames<MyEnum> { static constexpr std::array names{...}; };
template <class E>
struct EnumNames {
    static constexpr std::array<std::pair<std::string_view, E>, 0> names{};
};

template <class T>
concept Reflectable = requires(T& t, int& visitor) {
    {t.template Reflect<int>(visitor)};
};

template <class T, class Enable = void>
struct FieldTraits;

namespace detail {
[[noreturn]] void WrongType(ReadContext& ctx, const JsonPath& at, const char* expected,
                            const Json& j);
float ReadNumber(ReadContext& ctx, const JsonPath& at, const Json& j);
void ReadFloats(ReadContext& ctx, const JsonPath& at, const Json& j, float* out, size_t n);
}  // namespace detail

// Plain values copy by assignment.
template <class T>
struct PlainCopy {
    static void Copy(const T& src, T& dst, CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<bool> : PlainCopy<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_boolean()) detail::WrongType(ctx, at, "a boolean", j);
        out = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCopy<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx, const JsonPath& at) {
        if (j.is_number_integer() && j.get<std::int64_t>() >= std::numeric_limits<T>::min() &&
            (j.is_number_unsigned()
                 ? j.get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                 : j.get<std::int64_t>() <=
                       static_cast<std::int64_t>(std::numeric_limits<T>::max()))) {
            out = static_cast<T>(j.is_number_unsigned() ? j.get<std::uint64_t>()
                                                        : j.get<std::int64_t>());
            return;
        }
        detail::WrongType(ctx, at, "an integer in range", j);
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static void Read(const Json& j, T& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_number()) detail::WrongType(ctx, at, "a number", j);
        const T v = j.get<T>();
        // A double beyond the field's type becomes infinity, which no game value can use.
        if (!std::isfinite(v)) ctx.Fail(at, "expected a number in range, found one too large");
        out = v;
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> : PlainCopy<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_string()) detail::WrongType(ctx, at, "a string", j);
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>>
    : PlainCopy<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& out, ReadContext& ctx, const JsonPath& at) {
        detail::ReadFloats(ctx, at, j, &out[0], N);
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i)
            a.push_back(v[i]);
        return a;
    }
};

// A rotation is written as Euler angles [x, y, z] in degrees or as a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quaternion> : PlainCopy<Quaternion> {
    static void Read(const Json& j, Quaternion& out, ReadContext& ctx, const JsonPath& at);
    static Json Write(const Quaternion& q);
};

// A colour is [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> : PlainCopy<Color> {
    static void Read(const Json& j, Color& out, ReadContext& ctx, const JsonPath& at);
    static Json Write(const Color& c);
};

// A layer mask is a number or a list of layer names.
template <>
struct FieldTraits<LayerMask> : PlainCopy<LayerMask> {
    static void Read(const Json& j, LayerMask& out, ReadContext& ctx, const JsonPath& at);
    static Json Write(const LayerMask& m) { return m.value; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    using U = std::underlying_type_t<E>;
    static void Read(const Json& j, E& out, ReadContext& ctx, const JsonPath& at) {
        if (j.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::names) {
                if (name == j.get_ref<const std::string&>()) {
                    out = value;
                    return;
                }
            }
            ctx.Fail(at, "unknown value \"" + j.get<std::string>() + "\"");
        }
        U raw{};
        FieldTraits<U>::Read(j, raw, ctx, at);
        out = static_cast<E>(raw);
    }
    static Json Write(const E& v) {
        for (const auto& [name, value] : EnumNames<E>::names) {
            if (value == v) return std::string(name);
        }
        return static_cast<U>(v);
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Read(const Json& j, std::vector<E>& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_array()) detail::WrongType(ctx, at, "an array", j);
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            FieldTraits<E>::Read(j[i], out[i], ctx, at.Index(static_cast<long>(i)));
        }
    }
    static void Copy(const std::vector<E>& src, std::vector<E>& dst, CopyContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            FieldTraits<E>::Copy(src[i], dst[i], ctx);
    }
    static Json Write(const std::vector<E>& v) {
        Json a = Json::array();
        for (const E& e : v)
            a.push_back(FieldTraits<E>::Write(e));
        return a;
    }
};

namespace detail {
std::string CheckReferenceText(ReadContext& ctx, const JsonPath& at, const Json& j);
// Finds the T for an authored reference: the object itself, or its component of type T.
template <class T>
T* ReferencedAs(Object& target);
}  // namespace detail

// A reference to an object or component of the same file: "@id" or "@id/Child/Path", or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx, const JsonPath& at) {
        out.reset();
        if (j.is_null()) return;
        const std::string text = detail::CheckReferenceText(ctx, at, j);
        Ref<T>* field = &out;
        ctx.DeferReference(at, text, [field](Object& target) -> std::string {
            T* found = detail::ReferencedAs<T>(target);
            if (!found) return "the referenced object has no component of the required type";
            *field = Ref<T>(found);
            return {};
        });
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, CopyContext& ctx) {
        Object* mapped = ctx.Map(src.object());
        if (!mapped) {
            dst.reset();
        } else if constexpr (std::is_base_of_v<Object, T>) {
            dst = Ref<T>(static_cast<T*>(mapped));
        } else {
            dst = Ref<T>(dynamic_cast<T*>(mapped));
        }
    }
    static Json Write(const Ref<T>& r) { return r ? Json(r.object()->name()) : Json(nullptr); }
};

// An authored asset, shared by everything that names it: "assets/skins/red.json", or null.
template <class T>
requires std::is_base_of_v<Object, T>
struct FieldTraits<std::shared_ptr<T>> : PlainCopy<std::shared_ptr<T>> {
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx, const JsonPath& at) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) detail::WrongType(ctx, at, "an asset path", j);
        std::shared_ptr<Object> asset = ctx.LoadAsset(at, j.get<std::string>());
        out = std::dynamic_pointer_cast<T>(asset);
        if (!out)
            ctx.Fail(at, "\"" + j.get<std::string>() + "\" is not an asset of the required type");
    }
    static Json Write(const std::shared_ptr<T>& a) { return a ? Json(a->name()) : Json(nullptr); }
};

// Visits a reflectable object's fields and reads each one present in a JSON object; keys that
// name no field are errors.
class JsonReadVisitor {
public:
    JsonReadVisitor(const Json& j, ReadContext& ctx, const JsonPath& at,
                    std::initializer_list<std::string_view> reserved = {})
        : json_(j), ctx_(ctx), at_(at), reserved_(reserved) {}

    template <class F>
    void Field(std::string_view name, F& field) {
        auto it = json_.find(std::string(name));
        if (it == json_.end()) return;
        ++seen_;
        FieldTraits<F>::Read(*it, field, ctx_, at_.Key(it.key()));
    }
    template <class M>
    void Operation(std::string_view, M) {}

    // Fails on the first key that is neither a field nor reserved. `fieldNames` lists the fields.
    void CheckUnknown(const std::vector<std::string>& fieldNames,
                      const std::string& typeName) const;
    size_t seen() const { return seen_; }

private:
    const Json& json_;
    ReadContext& ctx_;
    const JsonPath& at_;
    std::vector<std::string_view> reserved_;
    size_t seen_ = 0;
};

// Copies every field of `src` into `dst` (the same type), remapping references.
class CopyVisitor {
public:
    CopyVisitor(const void* src, void* dst, CopyContext& ctx)
        : src_(static_cast<const char*>(src)), dst_(static_cast<char*>(dst)), ctx_(ctx) {}
    template <class F>
    void Field(std::string_view, F& dstField) {
        const auto offset = reinterpret_cast<char*>(&dstField) - dst_;
        const F& srcField = *reinterpret_cast<const F*>(src_ + offset);
        FieldTraits<F>::Copy(srcField, dstField, ctx_);
    }
    template <class M>
    void Operation(std::string_view, M) {}

private:
    const char* src_;
    char* dst_;
    CopyContext& ctx_;
};

// Writes every field into a JSON object, in the order the fields are named.
class JsonWriteVisitor {
public:
    explicit JsonWriteVisitor(Json& out) : out_(out) {}
    template <class F>
    void Field(std::string_view name, F& field) {
        out_[std::string(name)] = FieldTraits<F>::Write(field);
    }
    template <class M>
    void Operation(std::string_view, M) {}

private:
    Json& out_;
};

// Lists field names.
class FieldNameVisitor {
public:
    std::vector<std::string> names;
    template <class F>
    void Field(std::string_view name, F&) {
        names.emplace_back(name);
    }
    template <class M>
    void Operation(std::string_view, M) {}
};

// Plain data structs with a Reflect member read from a JSON object of their fields.
template <class T>
requires(Reflectable<T> && !std::is_base_of_v<Object, T>) struct FieldTraits<T> {
    static const std::vector<std::string>& Names() {
        static const std::vector<std::string> names = [] {
            T probe{};
            FieldNameVisitor v;
            probe.Reflect(v);
            return v.names;
        }();
        return names;
    }
    static void Read(const Json& j, T& out, ReadContext& ctx, const JsonPath& at) {
        if (!j.is_object()) detail::WrongType(ctx, at, "an object", j);
        JsonReadVisitor v(j, ctx, at);
        out.Reflect(v);
        if (v.seen() != j.size()) v.CheckUnknown(Names(), "this record");
        // A record whose values only make sense together says what is wrong with them.
        if constexpr (requires {
                          { out.Check() } -> std::convertible_to<std::string>;
                      }) {
            const std::string problem = out.Check();
            if (!problem.empty()) ctx.Fail(at, problem);
        }
    }
    static void Copy(const T& src, T& dst, CopyContext& ctx) {
        dst = src;  // unnamed members too; then the named ones again, remapping references
        CopyVisitor v(&src, &dst, ctx);
        dst.Reflect(v);
    }
    static Json Write(const T& value) {
        Json out = Json::object();
        JsonWriteVisitor v(out);
        const_cast<T&>(value).Reflect(v);
        return out;
    }
};

}  // namespace engine

// Reference fields resolve through the hierarchy; the definition lives with the game object.
#include "engine/core/game_object.hpp"  // IWYU pragma: keep
