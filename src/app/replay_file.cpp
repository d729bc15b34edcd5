/*
 * Reads a recorded run, one JSON object per line, into a ReplayFile, and turns a header back into
 * JSON. Load reads the file under a size limit and passes the text to Parse, which takes the
 * header first and then sorts the other lines into clock steps, events, digests and the end saves.
 * The first problem stops the parse and comes back as a message. Save names go through one check,
 * whether they come from a header or from a folder.
 */
#include "app/replay_file.hpp"

#include <cmath>
#include <system_error>

#include "engine/core/base64.hpp"
#include "engine/input/input_event.hpp"

namespace app {

namespace {

using engine::Json;

constexpr std::size_t kMaxSaves = 64;
// In bytes, for fields read through Line::Text. Base64 bodies and saves do not go through it, so
// the line length limit bounds them.
constexpr std::size_t kMaxText = 4096;

// Fields of one line, checked; each getter records the first problem.
struct Line {
    // A reference to the caller's object: Parse may move the JSON into the events only after the
    // last check on it.
    const Json& json;
    std::string problem;

    const Json* Field(const char* name) const {
        const auto it = json.find(name);
        return it == json.end() ? nullptr : &*it;
    }
    // The result is false every time, so a check can record its message and leave in one return
    // statement.
    bool Fail(std::string what) {
        if (problem.empty()) problem = std::move(what);
        return false;
    }
    // A missing optional field succeeds and leaves out untouched, but one that is present with the
    // wrong type or size still fails.
    bool Text(const char* name, std::string& out, bool required = true) {
        const Json* f = Field(name);
        if (!f) return !required || Fail(std::string("needs \"") + name + "\"");
        if (!f->is_string() || f->get_ref<const std::string&>().size() > kMaxText)
            return Fail(std::string("\"") + name + "\" must be a short text");
        out = f->get<std::string>();
        return true;
    }
    template <class N>
    bool Whole(const char* name, N& out, long long min, long long max, bool required = true) {
        const Json* f = Field(name);
        if (!f) return !required || Fail(std::string("needs \"") + name + "\"");
        // An unsigned value too large for long long turns negative in the conversion and so falls
        // below min, which is 0 or 1 for the callers here. A number such as 5.0 is not an integer
        // and is refused.
        if (!f->is_number_integer() || f->get<long long>() < min || f->get<long long>() > max)
            return Fail(std::string("\"") + name + "\" must be a whole number from " +
                        std::to_string(min) + " to " + std::to_string(max));
        out = static_cast<N>(f->get<long long>());
        return true;
    }
    bool Number(const char* name, double& out, double min, double max) {
        const Json* f = Field(name);
        // The finite test is needed because NaN compares false with both bounds and would
        // otherwise pass.
        if (!f || !f->is_number() || !std::isfinite(f->get<double>()) || f->get<double>() < min ||
            f->get<double>() > max)
            return Fail(std::string("\"") + name + "\" must be a number from " +
                        std::to_string(min) + " to " + std::to_string(max));
        out = f->get<double>();
        return true;
    }
    bool Flag(const char* name, bool& out) {
        const Json* f = Field(name);
        if (!f || !f->is_boolean())
            return Fail(std::string("\"") + name + "\" must be true or false");
        out = f->get<bool>();
        return true;
    }
};

// An empty string passes, so the caller checks the length as well.
bool IsHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool ReadHeader(Line& line, ReplayHeader& h) {
    if (!line.Whole("format", h.format, 1, 1000)) return false;
    // Checked before the other fields, so that a file of a different format is reported as such
    // and not as one with a missing field.
    if (h.format != ReplayHeader::kFormat)
        return line.Fail("format " + std::to_string(h.format) + " is not the format " +
                         std::to_string(ReplayHeader::kFormat) + " this build reads");
    if (!line.Text("build", h.build) || !line.Text("scene", h.scene) ||
        !line.Text("device", h.device) || !line.Text("language", h.language))
        return false;
    if (h.scene.empty()) return line.Fail("\"scene\" is empty");
    // Optional: if it is absent or not an object, the header keeps its default.
    if (const Json* p = line.Field("physics"); p && p->is_object()) h.physics = *p;
    const Json* seed = line.Field("seed");
    // Read without Whole, whose long long bounds would cut off the upper half of the 64-bit range.
    // A seed of -1 or 1.0 is refused.
    if (!seed || !seed->is_number_unsigned())
        return line.Fail("\"seed\" must be a whole number from 0");
    h.seed = seed->get<std::uint64_t>();
    const Json* screen = line.Field("screen");
    // The order matters: shape, then element types, then ranges. The ranges are tested as long
    // long before the narrowing to int, so 4294967360 is refused and cannot wrap round to 64.
    if (!screen || !screen->is_array() || screen->size() != 2 ||
        !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer() ||
        (*screen)[0].get<long long>() < 64 || (*screen)[1].get<long long>() < 64 ||
        (*screen)[0].get<long long>() > 8192 || (*screen)[1].get<long long>() > 8192)
        return line.Fail("\"screen\" must be [width, height], each 64 to 8192 pixels");
    h.screenWidth = (*screen)[0].get<int>();
    h.screenHeight = (*screen)[1].get<int>();
    std::string clock;
    if (!line.Text("clock", clock)) return false;
    if (clock != "real" && clock != "simulated")
        return line.Fail("\"clock\" must be \"real\" or \"simulated\"");
    h.realClock = clock == "real";
    if (!line.Number("frameStep", h.frameStep, 1e-4, 1.0)) return false;
    if (!line.Flag("interactive", h.interactive)) return false;
    const Json* saves = line.Field("saves");
    if (!saves || !saves->is_object()) return line.Fail("\"saves\" must be an object");
    if (saves->size() > kMaxSaves)
        return line.Fail("\"saves\" holds more than " + std::to_string(kMaxSaves) + " files");
    for (const auto& [name, bytes] : saves->items()) {
        // The allowed characters include no path separator, so a name cannot lead into another
        // folder. One bad name or value fails the whole header.
        if (!IsSaveFileName(name))
            return line.Fail("\"saves\" names \"" + name + "\", no save file");
        std::optional<std::string> decoded =
            bytes.is_string() ? engine::base64::Decode(bytes.get_ref<const std::string&>())
                              : std::nullopt;
        if (!decoded) return line.Fail("\"saves\"/\"" + name + "\" is not base64 text");
        h.saves[name] = std::move(*decoded);
    }
    return true;
}

// Only checks the line; the decoded body is dropped, and Parse keeps the original JSON as the
// event.
bool CheckWeb(Line& line) {
    long request = 0, status = 0;
    std::string error, text, body;
    if (!line.Whole("request", request, 1, 1'000'000'000) ||
        !line.Whole("status", status, 0, 999) || !line.Text("error", error) ||
        !line.Text("errorText", text, false))
        return false;
    if (error != "none" && error != "network" && error != "timeout" && error != "tooLarge" &&
        error != "aborted")
        return line.Fail("unknown \"error\" \"" + error + "\"");
    const Json* b = line.Field("body");
    if (!b || !b->is_string() || !engine::base64::Decode(b->get_ref<const std::string&>()))
        return line.Fail("\"body\" must be base64 text");
    return true;
}

bool ReadDigest(Line& line, ReplayDigest& d) {
    if (!line.Whole("cars", d.cars, 0, 10000) || !line.Text("hash", d.hash)) return false;
    if (d.hash.size() != 16 || !IsHex(d.hash))
        return line.Fail("\"hash\" must be 16 lower-case hexadecimal digits");
    if (const Json* v = line.Field("values"); v && v->is_array()) d.values = *v;
    return true;
}

}  // namespace

// Accepts "progress.dat" and "ghost_3.json", but not "settings.json", which lacks the prefix, nor
// ".dat", which starts with a dot.
bool IsSaveFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    auto endsWith = [&](std::string_view end) {
        return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
    };
    return endsWith(".dat") || (name.rfind("ghost_", 0) == 0 && endsWith(".json"));
}

Json ReplayHeader::ToJson() const {
    // Starts as an object because a header without saves would otherwise write null, which
    // ReadHeader refuses.
    Json savesJson = Json::object();
    for (const auto& [name, bytes] : saves)
        savesJson[name] = engine::base64::Encode(bytes);
    // The names and forms here must match what ReadHeader and the first-line check in Parse
    // expect, or a written header cannot be read back.
    return Json{{"frame", 0},
                {"event", "header"},
                {"format", format},
                {"build", build},
                {"physics", physics},
                {"seed", seed},
                {"scene", scene},
                {"device", device},
                {"language", language},
                {"screen", Json::array({screenWidth, screenHeight})},
                {"clock", realClock ? "real" : "simulated"},
                {"frameStep", frameStep},
                {"interactive", interactive},
                {"saves", std::move(savesJson)}};
}

// On failure the result is empty and error is set; name serves only to label that message. A text
// that stops without an "end" line is accepted, and endSaves then keeps its default.
std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, const std::string& name,
                                            std::string& error, const ReplayLimits& limits) {
    ReplayFile file;
    std::size_t lineNumber = 0;
    // Captures lineNumber by reference, so a message names the line being read at that moment, in
    // the form "name:3: what".
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes) {
        lineNumber = 1;
        return fail("the file is larger than " + std::to_string(limits.maxBytes) + " bytes");
    }
    const engine::JsonLimits jsonLimits{limits.maxLineBytes, limits.maxDepth};
    long lastFrame = -1;
    bool ended = false;
    std::size_t at = 0;
    // A final newline does not make an extra line: for "a\nb\n", four bytes long, at goes 0, 2, 4
    // and the loop ends after two lines. Without that newline, at ends one past the size, which
    // also stops the loop.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view lineText = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Lets files with Windows line endings through, and keeps the carriage return out of the
        // length check.
        if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
        if (lineNumber > limits.maxLines)
            return fail("more than " + std::to_string(limits.maxLines) + " lines");
        if (lineText.size() > limits.maxLineBytes)
            return fail("a line longer than " + std::to_string(limits.maxLineBytes) + " bytes");
        if (ended) return fail("a line after the \"end\" line");
        Json json;
        try {
            json = engine::ParseJson(lineText, jsonLimits);
        } catch (const engine::JsonError& e) {
            return fail(e.message);
        } catch (const std::exception& e) {
            return fail(std::string("not JSON: ") + e.what());
        }
        if (!json.is_object()) return fail("a line must be a JSON object");
        Line line{json, {}};
        long frame = 0;
        std::string kind;
        if (!line.Whole("frame", frame, 0, limits.maxFrame) || !line.Text("event", kind))
            return fail(line.problem);
        // A header further down is refused by the later checks: at frame 0 by the frame test, at a
        // higher frame as an unknown event.
        if (lineNumber == 1) {
            if (kind != "header" || frame != 0) return fail("the first line must be the header");
            if (!ReadHeader(line, file.header)) return fail("header: " + line.problem);
            lastFrame = 0;
            continue;
        }
        if (frame < 1) return fail("only the header is at frame 0");
        // Equal frames are allowed, since one frame can hold several lines: 5, 5, 7 passes, while
        // 7, 5 fails.
        if (frame < lastFrame)
            return fail("frame " + std::to_string(frame) + " comes after frame " +
                        std::to_string(lastFrame));
        lastFrame = frame;
        if (kind == "clock") {
            double dt = 0.0;
            if (!line.Number("dt", dt, 0.0, 3600.0)) return fail(line.problem);
            // emplace does not overwrite, so its false result reveals a frame that already has a
            // step.
            if (!file.clock.emplace(frame, dt).second)
                return fail("a second clock line for frame " + std::to_string(frame));
        } else if (kind == engine::kInputEventKind) {
            std::string problem;
            // The converted event is discarded; the call only validates. Input, web and the other
            // events share one list, which keeps their file order within a frame.
            if (!engine::InputEventFromJson(json, &problem)) return fail(problem);
            file.events.push_back(std::move(json));
        } else if (kind == "web") {
            if (!CheckWeb(line)) return fail(line.problem);
            file.events.push_back(std::move(json));
        } else if (kind == "socialReady" || kind == "bannerReloaded") {
            file.events.push_back(std::move(json));
        } else if (kind == "digest") {
            ReplayDigest d;
            if (!ReadDigest(line, d)) return fail(line.problem);
            // A later digest for the same frame replaces the earlier one.
            file.digests[frame] = std::move(d);
        } else if (kind == "end") {
            const Json* saves = line.Field("saves");
            if (!saves) return fail("needs \"saves\"");
            file.endSaves = *saves;
            // From here even a blank line is an error, because this flag is tested before the line
            // is parsed.
            ended = true;
        } else {
            return fail("unknown event \"" + kind + "\"");
        }
    }
    // Reached with 0 only for an empty text. Any other text has passed the header check on its
    // first line, so a returned file has a header that was read.
    if (lineNumber == 0) {
        lineNumber = 1;
        return fail("the file is empty: no header");
    }
    file.lastFrame = lastFrame;
    return file;
}

std::optional<ReplayFile> ReplayFile::Load(const std::filesystem::path& path, std::string& error,
                                           const ReplayLimits& limits) {
    std::string text;
    try {
        text = engine::ReadBoundedFile(path, limits.maxBytes);
    } catch (const std::exception& e) {
        // A read failure has no line to point to, so the message carries only the path and the
        // reason.
        error = path.string() + ": " + e.what();
        return std::nullopt;
    }
    return Parse(text, path.string(), error, limits);
}

std::map<std::string, std::string> ReadStartingSaves(const std::filesystem::path& folder,
                                                     std::size_t maxBytes) {
    std::map<std::string, std::string> saves;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an end iterator instead of an exception, and
    // the result is an empty map.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsSaveFileName(name) || !entry.is_regular_file(ec)) continue;
        try {
            // The right side is evaluated first, so a read that throws leaves no empty entry under
            // this name.
            saves[name] = engine::ReadBoundedFile(entry.path(), maxBytes);
        } catch (const std::exception&) {
            // A save that cannot be read is one the game cannot read either: it starts without.
        }
    }
    return saves;
}

}  // namespace app
