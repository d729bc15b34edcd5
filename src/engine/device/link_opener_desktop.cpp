// The desktop's browser: the system's opener program, started on its own.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/device/link_opener.hpp"

extern char** environ;

namespace engine {

bool SystemLinkOpener::Launch(const std::string& url) {
    std::string program = program_;
    std::string link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        log::Error("cannot open link \"{}\": {} failed: {}", url, program_, std::strerror(err));
        return false;
    }
    // The opener hands the link to the browser and exits soon; it is reaped off the main thread.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
