/*
 * Gives tests files and folders under the system's temporary folder that disappear with the object
 * that made them. A ScratchFolder builds a name of its own, creates the folder empty and removes
 * it with its contents when destroyed. Its Write member goes through the free function of the same
 * name, which makes missing parent folders and fails the running test if the text cannot be
 * written.
 */
#include "support/scratch_folder.hpp"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace testsupport {

void Write(const std::filesystem::path& file, const std::string& text) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A failed assertion returns from this function only; the caller carries on with the test
    // marked as failed.
    ASSERT_TRUE(out.good()) << "could not write " << file;
}

// A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

ScratchFolder::ScratchFolder(const std::string& label) {
    // Tests of one program run in parallel processes, and one test may make several folders.
    static std::atomic<int> made{0};
    std::string name =
        "springshot_" + label + "_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    // Null when no test is running; the name then ends at the counter.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("_") + test->test_suite_name() + "." + test->name();
    }
    for (char& c : name) {
        if (c == '/') c = '_';  // parameterised tests have slashes in their names
    }
    path_ = std::filesystem::temp_directory_path() / name;
    // Clears what a crashed run with the same process id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchFolder::Write(const std::string& relative,
                                           const std::string& text) const {
    const std::filesystem::path file = path_ / relative;
    testsupport::Write(file, text);
    return file;
}

}  // namespace testsupport
