#include "engine/device/link_opener.hpp"

#include <cctype>

#include "engine/core/log.hpp"

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsOpenableLink(url)) {
        log::Warning("link refused (only http and https links open): \"{}\"", url);
        return false;
    }
    return Launch(url);
}

}  // namespace engine

bool engine::RecordingLinkOpener::Launch(const std::string& url) {
    opened_.push_back(url);
    log::Info("link recorded, not opened: {}", url);
    return true;
}
