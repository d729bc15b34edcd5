#include "app/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace app {

namespace {

// The holder's process id as it wrote it, or 0 when the file holds none yet.
long HolderOf(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(text, text + n, pid);
    return ec == std::errc() && pid > 0 ? pid : 0;
}

}  // namespace

FolderLock& FolderLock::operator=(FolderLock&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder,
                                           std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder.string() + ": " + ec.message();
        return std::nullopt;
    }
    const std::filesystem::path file = folder / kFileName;
    // Not inherited: a program the game starts must not keep the folder locked after it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    FolderLock lock(fd);
    int taken;
    do {
        taken = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        if (errno != EWOULDBLOCK) {
            error = "cannot lock " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        const long holder = HolderOf(fd);
        error = "the data folder " + folder.string() + " is in use by another Springshot" +
                (holder ? " (process " + std::to_string(holder) + ")" : std::string()) +
                "; close it first, or give this one another --data-dir";
        return std::nullopt;
    }
    // Who holds it, for the message the next program gives; the lock works without it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::optional<FolderLock>(std::move(lock));
}

}  // namespace app
