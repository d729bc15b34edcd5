#pragma once
// An append-only file of events, one JSON line each, in the storage folder. A file that cannot
// be written is logged once, with its path and the reason, and the events are kept in memory.

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/events/event_params.hpp"

namespace sdk {

class EventFile {
public:
    explicit EventFile(std::string name) : name_(std::move(name)) {}

    // Appends the lines to `folder`/name; nothing happens while the folder is unknown (empty).
    // False when the file could not be written.
    bool Append(const std::filesystem::path& folder, const std::vector<RecordedEvent>& events);
    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool failureLogged_ = false;
};

}  // namespace sdk
