#pragma once
// The parameters of one analytics event as the SDK stand-ins take them: keys in the order they
// were added, each value text, a 32-bit integer, a 32-bit float or a flag. Written out as JSON a
// float always keeps its decimal point (12 seconds is 12.0) and an integer never has one, so
// whoever reads the files sees the type that was sent.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

using ParamValue = std::variant<std::string, std::int32_t, float, bool>;

class EventParams {
public:
    using Entry = std::pair<std::string, ParamValue>;

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries) : entries_(entries) {}

    EventParams& Add(std::string key, ParamValue value) {
        entries_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // Without these a string literal would turn into a bool.
    EventParams& Add(std::string key, const char* text) {
        return Add(std::move(key), ParamValue(std::string(text)));
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const EventParams&) const = default;

    // {"key": value, ...} in order.
    nlohmann::ordered_json ToJson() const;

private:
    std::vector<Entry> entries_;
};

// One event as an SDK received it.
struct RecordedEvent {
    std::string name;
    EventParams params;

    // {"name": ..., "params": {...}}
    nlohmann::ordered_json ToJson() const;
    bool operator==(const RecordedEvent&) const = default;
};

}  // namespace sdk
