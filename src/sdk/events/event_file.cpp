/*
 * Builds a batch of events as JSON lines in memory, rotates the file if it is already full, then
 * appends the batch in one write and flushes it.
 */
#include "sdk/events/event_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/log.hpp"

namespace sdk {

bool EventFile::Append(const std::filesystem::path& folder,
                       const std::vector<RecordedEvent>& events) {
    if (folder.empty() || events.empty()) return true;
    std::string text;
    // Invalid UTF-8 in an event becomes the replacement character; the default handler would
    // throw.
    for (const RecordedEvent& e : events)
        text += e.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::filesystem::path file = folder / name_;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A missing file sets ec, which skips the rotation. The size is taken before writing, so a
    // file one byte under the limit still takes the whole batch.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size >= limit_) {
        std::filesystem::path older = file;
        older += ".1";
        std::filesystem::rename(file, older, ec);  // failing that, the one file grows on
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.flush();
    if (!out) {
        if (!failureLogged_) {
            engine::log::Error("cannot append events to '{}': {}", file.string(),
                               std::strerror(errno));
            failureLogged_ = true;
        }
        return false;
    }
    return true;
}

}  // namespace sdk
