#pragma once
// One program per data folder: two games writing the same saves would each overwrite what the
// other won. The lock is the system's lock on "springshot.lock" in the folder, so it goes away
// with the program however it ends, a crash or a kill included; a lock file left behind by a
// dead program holds nothing.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

class FolderLock {
public:
    static constexpr const char* kFileName = "springshot.lock";

    FolderLock(FolderLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    FolderLock& operator=(FolderLock&& o) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // Creates the folder when missing and takes its lock. Without it: `error` says why, naming
    // the folder and, when another program holds the lock, that program's process id.
    static std::optional<FolderLock> Take(const std::filesystem::path& folder, std::string& error);

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace app
