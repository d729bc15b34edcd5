#pragma once
// Opens web links in the system's browser, and the app-store links that house adverts point at
// (market://, itms-apps://). Anything else is refused and logged. The browser is started without
// a shell, from an argument vector, so a link can never become a command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// http://, https://, market:// or itms-apps:// (any case) followed by a host (for market://, a
// page such as details?id=...), with no spaces or control characters.
bool IsOpenableLink(std::string_view url);
// The store's web page of the app an openable store link names, for a desktop, which has no
// store: market://details?id=X -> https://play.google.com/store/apps/details?id=X,
// itms-apps://apps.apple.com/app/idN -> https://apps.apple.com/app/idN. Empty for other links.
std::optional<std::string> StoreWebPage(std::string_view url);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the link was handed on; a refused link is logged and gives false.
    bool Open(const std::string& url);

protected:
    // Called only with links that passed IsOpenableLink.
    virtual bool Launch(const std::string& url) = 0;
};

// Runs the desktop's opener (xdg-open) as a child process and does not wait for it; a store link
// opens the store's web page.
class SystemLinkOpener final : public LinkOpener {
public:
    explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

protected:
    bool Launch(const std::string& url) override;

private:
    std::string program_;
};

// Remembers the links instead of opening them, and logs each, for tests and runs without a
// display (headless, offscreen).
class RecordingLinkOpener final : public LinkOpener {
public:
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    bool Launch(const std::string& url) override;

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
