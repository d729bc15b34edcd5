/*
 * Checks links against a small table of schemes and hands the accepted ones to a launcher. Open is
 * the gate: a refused link is logged and never reaches Launch. The system launcher first turns a
 * store link into its web page and then starts a child process; the recording one only stores the
 * link.
 */
#include "engine/device/link_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.hpp"

extern char** environ;

namespace engine {

namespace {

// The prefix must be in lower case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

struct Scheme {
    std::string_view prefix;   // lower case
    std::string_view webPage;  // what a desktop opens instead; empty: the link itself
};
constexpr Scheme kSchemes[] = {
    {"https://", ""},
    {"http://", ""},
    {"market://", "https://play.google.com/store/apps/"},
    {"itms-apps://", "https://"},
};

const Scheme* SchemeOf(std::string_view url) {
    for (const Scheme& scheme : kSchemes)
        if (StartsWithNoCase(url, scheme.prefix)) return &scheme;
    return nullptr;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    const Scheme* scheme = SchemeOf(url);
    if (!scheme) return false;
    const size_t rest = scheme->prefix.size();
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::string> StoreWebPage(std::string_view url) {
    const Scheme* scheme = SchemeOf(url);
    if (!scheme || scheme->webPage.empty() || !IsOpenableLink(url)) return std::nullopt;
    return std::string(scheme->webPage) + std::string(url.substr(scheme->prefix.size()));
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsOpenableLink(url)) {
        log::Warning("link refused (only web and app-store links open): \"{}\"", url);
        return false;
    }
    return Launch(url);
}

bool SystemLinkOpener::Launch(const std::string& url) {
    // The argument vector needs writable characters, hence local copies of the program and the
    // link.
    std::string program = program_;
    // A desktop has no app store: the store's web page shows the same app.
    std::string link = StoreWebPage(url).value_or(url);
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // The error number is returned directly, not left in errno.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        log::Error("cannot open link \"{}\": {} failed: {}", url, program_, std::strerror(err));
        return false;
    }
    // The opener hands the link to the browser and exits soon; it is reaped off the main thread.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; otherwise the child would stay
        // unreaped.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine

bool engine::RecordingLinkOpener::Launch(const std::string& url) {
    opened_.push_back(url);
    log::Info("link recorded, not opened: {}", url);
    return true;
}
