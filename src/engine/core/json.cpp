#include "engine/core/json.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

JsonError::JsonError(std::string p, std::string m)
    : std::runtime_error((p.empty() ? std::string("/") : p) + ": " + m),
      pointer(std::move(p)),
      message(std::move(m)) {}

JsonLimits& JsonReadLimits() {
    static JsonLimits limits;
    return limits;
}

namespace {

// Where the parser is, kept from its events so an error can name a JSON pointer.
class ParseTrail {
public:
    explicit ParseTrail(int maxDepth) : maxDepth_(maxDepth) {}

    bool Step(int, Json::parse_event_t event, const Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                if (static_cast<int>(frames_.size()) >= maxDepth_) {
                    throw JsonError(Pointer(), "nested deeper than the limit of " +
                                                   std::to_string(maxDepth_) + " levels");
                }
                frames_.push_back(Frame{event == E::array_start, false, {}, 0});
                break;
            case E::key:
                if (!frames_.empty()) {
                    frames_.back().key = parsed.get<std::string>();
                    frames_.back().keyed = true;
                }
                break;
            case E::object_end:
            case E::array_end:
                if (!frames_.empty()) frames_.pop_back();
                Done();
                break;
            case E::value:
                Done();
                break;
        }
        return true;
    }

    std::string Pointer() const {
        std::string out;
        for (const Frame& f : frames_) {
            // An object stopped before its first key is named by itself.
            if (!f.array && !f.keyed) break;
            out += '/';
            if (f.array) {
                out += std::to_string(f.next);
            } else {
                AppendEscaped(out, f.key);
            }
        }
        return out;
    }

private:
    struct Frame {
        bool array;
        bool keyed;
        std::string key;
        long next;
    };
    void Done() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
    }

    int maxDepth_;
    std::vector<Frame> frames_;
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Json ParseJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        throw JsonError("",
                        "larger than the limit of " + std::to_string(limits.maxBytes) + " bytes");
    }
    ParseTrail trail(limits.maxDepth);
    try {
        return Json::parse(text.begin(), text.end(),
                           [&trail](int depth, Json::parse_event_t event, Json& parsed) {
                               return trail.Step(depth, event, parsed);
                           });
    } catch (const JsonError&) {
        throw;
    } catch (const Json::exception& e) {
        throw JsonError(trail.Pointer(), std::string("not valid JSON: ") + e.what());
    } catch (const std::exception& e) {
        throw JsonError(trail.Pointer(), std::string("cannot be read: ") + e.what());
    }
}

std::string ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (in.fd < 0) throw std::runtime_error(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        throw std::runtime_error(std::string("cannot read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw std::runtime_error("not a regular file");
    const std::string tooLarge = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw std::runtime_error(tooLarge);
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0) return content;
        // The file may grow while it is read.
        if (content.size() + static_cast<size_t>(n) > maxBytes) throw std::runtime_error(tooLarge);
        content.append(buffer, static_cast<size_t>(n));
    }
}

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
