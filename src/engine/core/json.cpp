#include "engine/core/json.hpp"

#include <vector>

namespace engine {

namespace {
void AppendEscaped(std::string& out, std::string_view key) {
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
}
}  // namespace

std::string JsonPath::ToPointer() const {
    std::vector<const JsonPath*> steps;
    for (const JsonPath* p = this; p; p = p->parent)
        steps.push_back(p);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const JsonPath* p = *it;
        if (p->index >= 0) {
            out += '/';
            out += std::to_string(p->index);
        } else if (!p->key.empty()) {
            out += '/';
            AppendEscaped(out, p->key);
        }
    }
    return out;
}

LoadError::LoadError(std::string f, std::string p, std::string m)
    : std::runtime_error(f + ": " + (p.empty() ? std::string("/") : p) + ": " + m),
      file(std::move(f)),
      pointer(std::move(p)),
      message(std::move(m)) {}

const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

}  // namespace engine
