/*
 * Reads rotations, colours and layer masks from JSON, and writes rotations and colours back. Each
 * reader picks its form by the shape of the JSON value and reports what it cannot use at the
 * JsonPath it was given. Complaints end in ReadContext::Fail, which throws, so a load stops at the
 * first one. CheckUnknown covers the opposite case, a key that no field asked for.
 */
#include "engine/core/reflect.hpp"

#include <cmath>
#include <cstdlib>

namespace engine {

// Must not return: the readers below carry on after calling it as if their check had passed.
void ReadContext::Fail(const JsonPath& at, const std::string& message) const {
    throw LoadError(file(), at.ToPointer(), message);
}

namespace detail {

void WrongType(ReadContext& ctx, const JsonPath& at, const char* expected, const Json& j) {
    ctx.Fail(at, std::string("expected ") + expected + ", found " + JsonTypeName(j));
}

float ReadNumber(ReadContext& ctx, const JsonPath& at, const Json& j) {
    if (!j.is_number()) WrongType(ctx, at, "a number", j);
    const float v = j.get<float>();
    if (!std::isfinite(v)) ctx.Fail(at, "expected a number in range, found one too large");
    return v;
}

// The array out must have room for n floats. They are stored one by one, so a bad entry leaves the
// earlier ones written; the readers below use local arrays and build their result only afterwards.
void ReadFloats(ReadContext& ctx, const JsonPath& at, const Json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) {
        ctx.Fail(at, "expected an array of " + std::to_string(n) + " numbers, found " +
                         (j.is_array() ? std::to_string(j.size()) + " entries" : JsonTypeName(j)));
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = ReadNumber(ctx, at.Index(static_cast<long>(i)), j[i]);
}

// At least one character must follow the @, which stays in the returned text. A JSON null fails
// here too, so a caller that allows it has to handle it first.
std::string CheckReferenceText(ReadContext& ctx, const JsonPath& at, const Json& j) {
    if (!j.is_string() || j.get_ref<const std::string&>().size() < 2 ||
        j.get_ref<const std::string&>()[0] != '@') {
        ctx.Fail(at, std::string("expected a reference \"@id\" or null, found ") +
                         (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonTypeName(j)));
    }
    return j.get<std::string>();
}

}  // namespace detail

void FieldTraits<Quaternion>::Read(const Json& j, Quaternion& out, ReadContext& ctx,
                                   const JsonPath& at) {
    if (j.is_array() && j.size() == 3) {
        float e[3];
        detail::ReadFloats(ctx, at, j, e, 3);
        out = EulerToQuaternion({e[0], e[1], e[2]});
        return;
    }
    if (j.is_array() && j.size() == 4) {
        float q[4];
        detail::ReadFloats(ctx, at, j, q, 4);
        // The file order is x, y, z, w, but this constructor takes w first. Normalising brings the
        // result to unit length: [0, 0, 0, 2] becomes the identity.
        out = glm::normalize(Quaternion(q[3], q[0], q[1], q[2]));
        return;
    }
    ctx.Fail(at,
             std::string("expected Euler angles [x, y, z] or a quaternion [x, y, z, w], found ") +
                 JsonTypeName(j));
}

Json FieldTraits<Quaternion>::Write(const Quaternion& q) {
    const Vector3 e = QuaternionToEuler(q);
    return Json::array({e.x, e.y, e.z});
}

void FieldTraits<Color>::Read(const Json& j, Color& out, ReadContext& ctx, const JsonPath& at) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk)
            ctx.Fail(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // Relies on the shape check above, as strtol would quietly stop at a wrong digit. For
        // "#ff8000", channel(1) takes "80", which is 128, and gives 128 / 255, about 0.502.
        auto channel = [&](size_t i) {
            return static_cast<float>(std::strtol(s.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) /
                   255.0f;
        };
        out = Color{channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starting from ones makes alpha 1 when only three numbers are given.
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        detail::ReadFloats(ctx, at, j, c, j.size());
        out = Color{c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Fail(at, std::string("expected a colour [r, g, b(, a)] or \"#rrggbb\", found ") +
                     JsonTypeName(j));
}

Json FieldTraits<Color>::Write(const Color& c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& out, ReadContext& ctx,
                                  const JsonPath& at) {
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // Signed and unsigned spellings of 32 bits are both taken: -1 and 4294967295 give the same
        // mask, with every bit set.
        if (v < INT32_MIN || v > UINT32_MAX) ctx.Fail(at, "layer mask out of range");
        out.value = static_cast<std::uint32_t>(v);
        return;
    }
    if (j.is_array()) {
        // Cleared first, so the list replaces whatever mask out held, and an empty list means no
        // layers.
        out.value = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            const JsonPath item = at.Index(static_cast<long>(i));
            if (!j[i].is_string()) detail::WrongType(ctx, item, "a layer name", j[i]);
            out = out.With(ctx.LayerIndex(item, j[i].get<std::string>()));
        }
        return;
    }
    detail::WrongType(ctx, at, "a layer mask (a number or a list of layer names)", j);
}

// A key passes when it is a reserved name or one of fieldNames. A field missing from the JSON is
// not reported here.
void JsonReadVisitor::CheckUnknown(const std::vector<std::string>& fieldNames,
                                   const std::string& typeName) const {
    for (auto it = json_.begin(); it != json_.end(); ++it) {
        const std::string& key = it.key();
        bool known = false;
        for (std::string_view r : reserved_)
            known = known || r == key;
        for (const std::string& f : fieldNames)
            known = known || f == key;
        if (!known) ctx_.Fail(at_.Key(key), "unknown field \"" + key + "\" of " + typeName);
    }
}

}  // namespace engine
