#pragma once
// The parameters of one analytics event as the SDK stand-ins take them: keys in the order they
// were added, each value text, a 32-bit integer, a 32-bit float or a flag. Written out as JSON a
// float always keeps its decimal point (12 seconds is 12.0) and an integer never has one, so
// whoever reads the files sees the type that was sent.

#include <cstdint>
#include <string>
#include <tuple>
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

    // One overload per type, so that a literal picks the type it reads as ("text" is text, not
    // a bool; 12 is an int, 12.0f a float).
    EventParams& Add(std::string key, std::string text) {
        return Put(std::move(key), std::move(text));
    }
    EventParams& Add(std::string key, const char* text) {
        return Put(std::move(key), std::string(text));
    }
    EventParams& Add(std::string key, std::int32_t number) { return Put(std::move(key), number); }
    EventParams& Add(std::string key, float number) { return Put(std::move(key), number); }
    EventParams& Add(std::string key, bool flag) { return Put(std::move(key), flag); }

    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const EventParams&) const = default;

    // {"key": value, ...} in order.
    nlohmann::ordered_json ToJson() const;

private:
    template <class T>
    EventParams& Put(std::string key, T value) {
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                              std::forward_as_tuple(std::in_place_type<T>, std::move(value)));
        return *this;
    }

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
