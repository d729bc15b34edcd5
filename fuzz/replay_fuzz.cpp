// A recorded run, read as --replay reads it: every line checked within the limits. A damaged
// recording is refused with the file and line, never a crash.

#include <string>

#include "app/replay_file.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    app::ReplayLimits limits;
    // Small limits too, so that each limit's refusal is reached with small inputs.
    for (const std::size_t lineBytes : {limits.maxLineBytes, std::size_t{256}}) {
        limits.maxLineBytes = lineBytes;
        limits.maxLines = lineBytes == 256 ? 16 : limits.maxLines;
        const auto file =
            app::ReplayFile::Parse(fuzz::Text(data, size), "fuzz.jsonl", error, limits);
        if (file) {
            (void)file->header.ToJson().dump();
        } else if (error.rfind("fuzz.jsonl:", 0) != 0) {
            __builtin_trap();  // every refusal names the file and the line
        }
    }
    return 0;
}
