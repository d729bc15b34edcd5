// The web's browser: a new tab, so that the game's page stays where it is.
#include <emscripten.h>

#include "engine/core/log.hpp"
#include "engine/device/link_opener.hpp"

namespace engine {

// The link is an http or https address with no spaces or controls (IsOpenableLink): it reaches
// the page as a string argument, never as code.
// clang-format off: the body is JavaScript.
EM_JS(int, springshot_open_tab, (const char* url), {
    const opened = window.open(UTF8ToString(url), "_blank", "noopener");
    return opened ? 1 : 0;
});
// clang-format on

bool SystemLinkOpener::Launch(const std::string& url) {
    // With "noopener" the browser gives back no window even when it opened one.
    springshot_open_tab(url.c_str());
    log::Info("link opened in a new tab: {}", url);
    return true;
}

}  // namespace engine
