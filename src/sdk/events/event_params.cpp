#include "sdk/events/event_params.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace sdk {

namespace {
// The float's shortest decimal form, so 0.1f is written 0.1 and not 0.100000001490116.
double AsWritten(float value) {
    const std::string text = fmt::format("{}", value);
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

nlohmann::ordered_json EventParams::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& entry : entries_) {
        // A named key, not a structured binding: clang 14 (the sanitizer and fuzz builds) cannot
        // capture a binding in a lambda.
        const std::string& key = entry.first;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, float>) {
                    out[key] = AsWritten(v);
                } else {
                    out[key] = v;
                }
            },
            entry.second);
    }
    return out;
}

nlohmann::ordered_json RecordedEvent::ToJson() const {
    nlohmann::ordered_json out;
    out["name"] = name;
    out["params"] = params.ToJson();
    return out;
}

}  // namespace sdk
