#pragma once
// Whole-file reads and writes of the save files. A write never leaves a half-written save: the
// new content goes to a temporary file beside the old one, is flushed to the disk, and then
// renamed over it, so a crash or a power loss at any moment leaves either the old file or the
// new one. A save that cannot be read is moved aside before anything overwrites it, so that
// what the player had is never destroyed.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class SaveFile {
public:
    // Told once a write lasts (nullptr), or with the error that kept it from lasting where the
    // platform keeps the folder elsewhere and refused it (the browser's storage): that error
    // reads as a full disk's. At once on the desktop, on the web when the browser answers.
    using Lasts = std::function<void(const std::system_error* failure)>;

    // The whole file as bytes, when it is a regular file within the size limit; throws
    // std::system_error naming the file.
    static std::string ReadAll(const std::filesystem::path& path);
    static std::string ReadAll(const std::filesystem::path& path, size_t maxBytes);
    // Replaces (or creates) the file with `content` in one step; creates a missing folder.
    // Throws std::system_error naming the file; the old file is then untouched, and `lasts` is
    // not told.
    static void WriteAtomically(const std::filesystem::path& path, std::string_view content,
                                Lasts lasts = {});
    // Moves the file (whatever it is: too large, a folder, a link) to "<name>.damaged" beside it,
    // or, when that holds other bytes already, to the first free "<name>.damaged.N"; over a
    // kept file of the same bytes, which is then not kept twice. Returns the new path; throws
    // std::system_error.
    static std::filesystem::path KeepDamaged(const std::filesystem::path& path);
    // The temporary file a write goes through, unless another program is writing through it:
    // that write then uses "<name>.tmp.XXXXXX" of its own.
    static std::filesystem::path TemporaryOf(const std::filesystem::path& path);
    // Whether a file name is one of the temporaries a write goes through: "<name>.tmp" or
    // "<name>.tmp.XXXXXX".
    static bool IsTemporaryName(std::string_view name);
    // Deletes the temporaries a write cut short (a kill, a power loss) left in the folder: only
    // regular files of those names, only in that folder itself. For a program that holds the
    // folder, so no write of another program is under way. Returns what it deleted.
    static std::vector<std::filesystem::path> RemoveStrayTemporaries(
        const std::filesystem::path& folder);
};
