#pragma once
// An append-only file of events, one JSON line each, in the storage folder. A file that cannot
// be written is logged once, with its path and the reason, and the events are kept in memory.
// Once the file holds `limitBytes` it becomes `name.1` (replacing the one before) and a fresh
// file begins: the storage folder holds at most about twice the limit.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/events/event_params.hpp"

namespace sdk {

class EventFile {
public:
    static constexpr std::uintmax_t kLimitBytes = 1 << 20;
    explicit EventFile(std::string name, std::uintmax_t limitBytes = kLimitBytes)
        : name_(std::move(name)), limit_(limitBytes) {}

    // Appends the lines to `folder`/name; nothing happens while the folder is unknown (empty).
    // False when the file could not be written.
    bool Append(const std::filesystem::path& folder, const std::vector<RecordedEvent>& events);
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::uintmax_t limit_;
    bool failureLogged_ = false;
};

}  // namespace sdk
