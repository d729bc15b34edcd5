#pragma once
// Saved records as compact JSON: one object per record with the fields in the order Reflect
// names them. Reading is forgiving where records change from release to release (a missing key
// keeps the field's default, an unknown key is ignored) and strict where the file is plainly
// wrong (a value of the wrong type).
//
//   struct Progress { int32_t level = 0;
//                     template <class V> void Reflect(V& v) { v.Field("level", level); } };
//   std::string text = RecordJson::Write(progress);      // {"level":0}
//   Progress read = RecordJson::Read<Progress>(text);    // throws RecordJson::Error

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/reflect.hpp"

class RecordJson {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    template <class T>
    static engine::Json ToJson(const T& record) {
        engine::Json out = engine::Json::object();
        engine::JsonWriteVisitor v(out);
        const_cast<T&>(record).Reflect(v);
        return out;
    }
    template <class T>
    static std::string Write(const T& record) {
        return ToJson(record).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    }

    // Throws Error naming the key when a value has the wrong type.
    template <class T>
    static void FromJson(const engine::Json& j, T& record) {
        ReadValue(j, record, "");
    }
    // Throws Error for text that is not a JSON object or holds a value of the wrong type.
    template <class T>
    static T Read(std::string_view text) {
        engine::Json j;
        try {
            j = engine::ParseJson(text);
        } catch (const engine::JsonError& e) {
            throw Error(e.what());
        }
        T record{};
        FromJson(j, record);
        return record;
    }

private:
    class Reader {
    public:
        Reader(const engine::Json& j, const std::string& at) : json_(j), at_(at) {}
        template <class F>
        void Field(std::string_view name, F& field) {
            auto it = json_.find(std::string(name));
            if (it != json_.end()) ReadValue(*it, field, at_ + "/" + std::string(name));
        }
        template <class M>
        void Operation(std::string_view, M) {}

    private:
        const engine::Json& json_;
        const std::string& at_;
    };

    [[noreturn]] static void Wrong(const std::string& at, const char* expected) {
        throw Error((at.empty() ? std::string("the record") : at) + ": expected " + expected);
    }

    static void ReadValue(const engine::Json& j, bool& out, const std::string& at) {
        if (!j.is_boolean()) Wrong(at, "true or false");
        out = j.get<bool>();
    }
    static void ReadValue(const engine::Json& j, std::string& out, const std::string& at) {
        if (!j.is_string()) Wrong(at, "a string");
        out = j.get<std::string>();
    }
    template <class I>
    requires(std::is_integral_v<I> &&
             !std::is_same_v<I, bool>) static void ReadValue(const engine::Json& j, I& out,
                                                             const std::string& at) {
        using L = std::numeric_limits<I>;
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max())) {
                out = static_cast<I>(j.get<std::uint64_t>());
                return;
            }
        } else if (j.is_number_integer()) {
            const std::int64_t v = j.get<std::int64_t>();
            if (v >= static_cast<std::int64_t>(L::min()) &&
                v <= static_cast<std::int64_t>(L::max())) {
                out = static_cast<I>(v);
                return;
            }
        }
        Wrong(at, "a whole number in range");
    }
    template <class E>
    static void ReadValue(const engine::Json& j, std::vector<E>& out, const std::string& at) {
        if (!j.is_array()) Wrong(at, "an array");
        std::vector<E> read(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            ReadValue(j[i], read[i], at + "/" + std::to_string(i));
        out = std::move(read);
    }
    template <class T>
    requires engine::Reflectable<T>
    static void ReadValue(const engine::Json& j, T& out, const std::string& at) {
        if (!j.is_object()) Wrong(at, "an object");
        Reader reader(j, at);
        out.Reflect(reader);
    }
};
