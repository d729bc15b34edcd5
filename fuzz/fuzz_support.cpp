/*
 * Keeps fuzz inputs in a temporary folder named by process id, so parallel fuzzers do not
 * overwrite each other; the destructor deletes it.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <fstream>

namespace fuzz {

Folder::Folder()
    : root_(std::filesystem::temp_directory_path() /
            ("springshot-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root_);
}

Folder::~Folder() {
    // With an error code, a failed removal cannot throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void Folder::Write(const std::string& path, std::string_view text) const {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz
