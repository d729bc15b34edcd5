#include "game/progress/save_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

[[noreturn]] void Fail(int error, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

void WriteAll(int fd, std::string_view content, const std::filesystem::path& path) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot write", path);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// The rename itself lives in the folder: flushing the folder makes it last through a power loss.
void SyncFolder(const std::filesystem::path& folder) {
    Descriptor dir{
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

std::filesystem::path SaveFile::TemporaryOf(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

std::string SaveFile::ReadAll(const std::filesystem::path& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) Fail(errno, "cannot open", path);
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "cannot read", path);
        }
        if (n == 0) return content;
        content.append(buffer, static_cast<size_t>(n));
    }
}

void SaveFile::WriteAtomically(const std::filesystem::path& path, std::string_view content) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) Fail(ec.value(), "cannot create the folder of", path);
    }
    // One fixed temporary name: a write cut short leaves at most one stray file, which the next
    // write reuses.
    const std::filesystem::path tmp = TemporaryOf(path);
    Descriptor file{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (file.fd < 0) Fail(errno, "cannot create", tmp);
    try {
        WriteAll(file.fd, content, tmp);
        if (::fsync(file.fd) != 0) Fail(errno, "cannot flush", tmp);
        if (::close(file.Release()) != 0) Fail(errno, "cannot close", tmp);
        if (::rename(tmp.c_str(), path.c_str()) != 0) Fail(errno, "cannot replace", path);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    SyncFolder(folder);
}

std::filesystem::path SaveFile::KeepDamaged(const std::filesystem::path& path) {
    const std::string content = ReadAll(path);
    for (int n = 1;; ++n) {
        std::filesystem::path copy = path;
        copy += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(copy, ec)) {
            if (ec) Fail(ec.value(), "cannot look for", copy);
            WriteAtomically(copy, content);
            return copy;
        }
        if (ReadAll(copy) == content) return copy;
    }
}
