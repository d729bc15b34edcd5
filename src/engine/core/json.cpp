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

// Builds the document from the parser's events, checking the limits as it goes and knowing at
// every moment where it is, so that an error names its JSON pointer. Members are appended as
// read and each object is indexed once, when it closes: the time stays linear in the size.
class Builder {
public:
    explicit Builder(const JsonLimits& limits) : limits_(limits) {}

    Json Take() { return std::move(root_); }

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        Open(Json(Json::value_t::object));
        return true;
    }
    bool start_array(std::size_t) {
        Open(Json(Json::value_t::array));
        return true;
    }
    bool key(Json::string_t& k) {
        Json::object_t& members = *frames_.back().object;
        if (members.size() >= limits_.maxKeys) {
            throw JsonError(Pointer(true), "more than the limit of " +
                                               std::to_string(limits_.maxKeys) +
                                               " keys in one object");
        }
        // A large object's keys are hashed here, while they are at hand, for its index.
        if (members.size() < Json::object_t::kIndexFrom) {
            // The value comes with the next event; the key names the place meanwhile.
            members.Adopt(std::move(k), Json());
            return true;
        }
        const std::uint32_t hash = Json::object_t::HashOf(k);
        members.Adopt(std::move(k), Json());
        // The hashes keep pace with the members, so neither list is copied more often.
        const std::size_t from = frames_.back().hashesFrom;
        if (hashes_.capacity() < from + members.capacity())
            hashes_.reserve(from + members.capacity());
        if (hashes_.size() == from) {
            for (std::size_t i = 0; i + 1 < members.size(); ++i)
                hashes_.push_back(Json::object_t::HashOf(members.data()[i].first));
        }
        hashes_.push_back(hash);
        return true;
    }
    bool end_object() {
        const Frame& f = frames_.back();
        if (f.object->size() > Json::object_t::kIndexFrom) {
            f.object->Seal(hashes_.data() + f.hashesFrom);
            hashes_.resize(f.hashesFrom);
        } else {
            f.object->Seal();
        }
        frames_.pop_back();
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        throw JsonError(Pointer(false), std::string("not valid JSON: ") + e.what());
    }

private:
    // One open object or array: exactly one of the two is set.
    struct Frame {
        Json::object_t* object;
        Json::array_t* array;
        // Where the object's keys' hashes start in hashes_.
        std::size_t hashesFrom;
    };

    // Where the next value goes: the root, the end of the open array, or the key just read.
    Json& Place() {
        if (frames_.empty()) return root_;
        const Frame& f = frames_.back();
        if (f.object) return f.object->back().second;
        if (f.array->size() >= limits_.maxItems) {
            throw JsonError(Pointer(true), "more than the limit of " +
                                               std::to_string(limits_.maxItems) +
                                               " items in one array");
        }
        return f.array->emplace_back();
    }
    bool Put(Json&& value) {
        Place() = std::move(value);
        return true;
    }
    void Open(Json&& container) {
        if (static_cast<int>(frames_.size()) >= limits_.maxDepth) {
            throw JsonError(Pointer(false), "nested deeper than the limit of " +
                                                std::to_string(limits_.maxDepth) + " levels");
        }
        Json& at = Place();
        at = std::move(container);
        if (at.is_object()) {
            frames_.push_back(Frame{&at.get_ref<Json::object_t&>(), nullptr, hashes_.size()});
        } else {
            frames_.push_back(Frame{nullptr, &at.get_ref<Json::array_t&>(), hashes_.size()});
        }
    }

    // The pointer to where reading is: every open container but the innermost names the member
    // that holds the next one; the innermost names the value under way, or, with `container`,
    // nothing (the pointer is then the innermost container's own).
    std::string Pointer(bool container) const {
        std::string out;
        const size_t steps = frames_.size() - (container && !frames_.empty() ? 1 : 0);
        for (size_t i = 0; i < steps; ++i) {
            const Frame& f = frames_[i];
            const bool holdsOpen = i + 1 < frames_.size();
            if (f.object) {
                // An object stopped before its first key is named by itself.
                if (f.object->empty()) break;
                out += '/';
                AppendEscaped(out, f.object->back().first);
            } else {
                out += '/';
                out += std::to_string(f.array->size() - (holdsOpen ? 1 : 0));
            }
        }
        return out;
    }

    const JsonLimits& limits_;
    Json root_;
    std::vector<Frame> frames_;
    // The key hashes of the open large objects, innermost last.
    std::vector<std::uint32_t> hashes_;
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
    // The JSON library takes a NUL byte for the end of the text, so a document followed by a
    // NUL and anything at all would read as valid. No JSON text holds a NUL byte anywhere.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw JsonError("", "not valid JSON: a NUL byte at offset " + std::to_string(nul));
    }
    Builder builder(limits);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
        return builder.Take();
    } catch (const JsonError&) {
        throw;
    } catch (const std::exception& e) {
        throw JsonError("", std::string("cannot be read: ") + e.what());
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
