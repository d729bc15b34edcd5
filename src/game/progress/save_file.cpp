#include "game/progress/save_file.hpp"
#include "game/progress/save_folder_sync.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "engine/core/json.hpp"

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

// The file a write goes through: "<name>.tmp", held with a lock while this write uses it, so a
// write cut short leaves at most that one stray file, which the next write reuses. While another
// program on the same data folder holds it, a name of this write's own instead.
int OpenTemporary(const std::filesystem::path& path, std::filesystem::path& tmp) {
    tmp = SaveFile::TemporaryOf(path);
    Descriptor shared{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)};
    if (shared.fd >= 0 && ::flock(shared.fd, LOCK_EX | LOCK_NB) == 0) {
        // The lock is on the file, which may have been renamed into place since it was opened.
        struct stat held {
        }, named{};
        if (::fstat(shared.fd, &held) == 0 && ::stat(tmp.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev &&
            ::ftruncate(shared.fd, 0) == 0) {
            return shared.Release();
        }
    }
    std::string pattern = tmp.string() + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    tmp = pattern;
    if (fd >= 0) ::fchmod(fd, 0644);
    return fd;
}

}  // namespace

std::filesystem::path SaveFile::TemporaryOf(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    return tmp;
}

bool SaveFile::IsTemporaryName(std::string_view name) {
    constexpr std::string_view kTmp = ".tmp";
    // mkostemp's six letters and digits.
    constexpr size_t kUnique = 6;
    if (name.size() > kTmp.size() + 1 + kUnique && name[name.size() - kUnique - 1] == '.') {
        const std::string_view unique = name.substr(name.size() - kUnique);
        const bool letters = std::all_of(unique.begin(), unique.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (letters) name.remove_suffix(kUnique + 1);
    }
    return name.size() > kTmp.size() && name.substr(name.size() - kTmp.size()) == kTmp;
}

std::vector<std::filesystem::path> SaveFile::RemoveStrayTemporaries(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code kind;
        // A link is not followed: what it names is not ours to delete.
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (!IsTemporaryName(it->path().filename().string())) continue;
        if (std::filesystem::remove(it->path(), kind)) removed.push_back(it->path());
    }
    return removed;
}

std::string SaveFile::ReadAll(const std::filesystem::path& path) {
    return ReadAll(path, engine::JsonReadLimits().maxBytes);
}

std::string SaveFile::ReadAll(const std::filesystem::path& path, size_t maxBytes) {
    // Only a regular file, and only as much as a save can hold: a FIFO or a link to a device
    // in the data folder must not hold up the start.
    try {
        return engine::ReadBoundedFile(path, maxBytes);
    } catch (const std::system_error&) {
        throw;
    } catch (const std::exception& e) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                path.string() + ": " + e.what());
    }
}

void SaveFile::WriteAtomically(const std::filesystem::path& path, std::string_view content,
                               Lasts lasts) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) Fail(ec.value(), "cannot create the folder of", path);
    }
    std::filesystem::path tmp;
    Descriptor file{OpenTemporary(path, tmp)};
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
    if (!lasts) return SyncSaveFolder(folder);
    SyncSaveFolder(folder, [path, lasts = std::move(lasts)](std::error_code error) {
        if (!error) return lasts(nullptr);
        const std::system_error failure(error, "cannot write " + path.string());
        lasts(&failure);
    });
}

std::filesystem::path SaveFile::KeepDamaged(const std::filesystem::path& path) {
    // Moved, not copied: what cannot be read (too large, not a file at all) cannot be copied
    // either, and must not stay where the next save replaces it.
    std::optional<std::string> content;
    try {
        content = ReadAll(path);
    } catch (const std::exception&) {
    }
    for (int n = 1;; ++n) {
        std::filesystem::path kept = path;
        kept += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
        struct stat st {};
        const bool free = ::lstat(kept.c_str(), &st) != 0;
        if (free && errno != ENOENT) Fail(errno, "cannot look for", kept);
        if (!free) {
            std::optional<std::string> there;
            try {
                if (content) there = ReadAll(kept);
            } catch (const std::exception&) {
            }
            if (!content || there != content) continue;
        }
        if (::rename(path.c_str(), kept.c_str()) != 0) Fail(errno, "cannot move aside", path);
        SyncSaveFolder(path.parent_path());
        return kept;
    }
}
