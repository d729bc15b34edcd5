#pragma once
// The JSON type of all authored data, and the pointer into a document that load errors name.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Keeps keys in the order they were written, so records and scenes read back as authored.
using Json = nlohmann::ordered_json;

// One step into a JSON document; steps chain to their parent and are turned into a JSON pointer
// only when an error must be reported.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;
    long index = -1;

    JsonPath Key(std::string_view k) const { return JsonPath{this, k, -1}; }
    JsonPath Index(long i) const { return JsonPath{this, {}, i}; }
    std::string ToPointer() const;
};

// A load error: which file, where in it, and what is wrong.
struct LoadError : std::runtime_error {
    LoadError(std::string file, std::string pointer, std::string message);
    std::string file, pointer, message;
};

const char* JsonTypeName(const Json& j);

}  // namespace engine
