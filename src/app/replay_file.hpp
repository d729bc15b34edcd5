#pragma once
// A recorded run (--record, --replay): JSON lines, each an object with its "frame" and "event".
// The first line, at frame 0, is the header:
//
//   {"frame": 0, "event": "header", "format": 1, "build": "1.0.0", "physics": {...},
//    "seed": 17, "scene": "scenes/Boot.json", "device": "desktop", "language": "",
//    "screen": [540, 960], "clock": "real", "frameStep": 0.0166, "interactive": true,
//    "saves": {"su.dat": "<base64>", ...}}
//
// then, frame by frame, what came from outside: "clock" (the real seconds of the frame, on a
// real clock only), "input" (as the event system received it), "web" (a transfer's answer),
// "socialReady", "bannerReloaded"; every second of game time a "digest" of the cars; and last
// an "end" with the decoded save records the run finished with.
//
// The file is outside input: it is read within limits, and anything wrong gives one error naming
// the file and the line.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace app {

struct ReplayLimits {
    std::size_t maxBytes = 256u << 20;     // the whole file
    std::size_t maxLineBytes = 16u << 20;  // one line (a web answer with a picture is the longest)
    std::size_t maxLines = 4'000'000;      // a little over 18 hours at 60 frames a second
    int maxDepth = 32;
    long maxFrame = 100'000'000;
};

struct ReplayHeader {
    static constexpr int kFormat = 1;
    int format = kFormat;
    std::string build;
    engine::Json physics = engine::Json::object();
    std::uint64_t seed = 0;
    std::string scene;
    std::string device = "desktop";
    std::string language;
    int screenWidth = 0, screenHeight = 0;
    bool realClock = false;  // false: every frame lasted frameStep
    double frameStep = 1.0 / 60.0;
    bool interactive = false;                  // adverts wait for a click on their close button
    std::map<std::string, std::string> saves;  // file name in the storage folder: its bytes

    engine::Json ToJson() const;
};

// The cars' state at one frame: how many, a hash of every position and velocity bit, and the
// values rounded for people.
struct ReplayDigest {
    int cars = 0;
    std::string hash;
    engine::Json values = engine::Json::array();
};

struct ReplayFile {
    ReplayHeader header;
    // Outside events for the sources (input, web, socialReady, bannerReloaded), in file order.
    std::vector<engine::Json> events;
    std::map<long, double> clock;  // frame: real seconds, on a real clock
    std::map<long, ReplayDigest> digests;
    std::optional<engine::Json> endSaves;  // the run's final save records, when it ended cleanly
    long lastFrame = 0;                    // the run's length in frames

    // The whole text of a recording; empty with `error` set ("FILE:LINE: what") when it is not
    // one. `name` is the file named in errors.
    static std::optional<ReplayFile> Parse(std::string_view text, const std::string& name,
                                           std::string& error,
                                           const ReplayLimits& limits = ReplayLimits());
    // Reads a regular file within the limits, then parses it.
    static std::optional<ReplayFile> Load(const std::filesystem::path& file, std::string& error,
                                          const ReplayLimits& limits = ReplayLimits());
};

// The save files of a storage folder that a run starts from: every *.dat and ghost_*.json file
// directly inside it, each at most maxBytes.
std::map<std::string, std::string> ReadStartingSaves(const std::filesystem::path& folder,
                                                     std::size_t maxBytes);
// Whether the name is one ReadStartingSaves takes: a plain file name, no folder in it.
bool IsSaveFileName(std::string_view name);

}  // namespace app
