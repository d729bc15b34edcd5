// The lock that keeps a second game off a data folder in use.

#include "app/folder_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/scratch_folder.hpp"

namespace {

TEST(FolderLockTest, ASecondTakeIsRefusedNamingTheFolderAndTheHolder) {
    testsupport::ScratchFolder scratch("folder_lock");
    // Neither of the two nested levels has been made by the test, so the take itself has to create
    // the whole path.
    const std::filesystem::path folder = scratch.path() / "data" / "springshot";
    std::string error;
    std::optional<app::FolderLock> first = app::FolderLock::Take(folder, error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    std::string refused;
    // This second take comes from the same process, so the lock must also refuse its own holder,
    // and the process number expected in the message is the test's own.
    EXPECT_FALSE(app::FolderLock::Take(folder, refused));
    EXPECT_NE(refused.find(folder.string()), std::string::npos) << refused;
    EXPECT_NE(
        refused.find("in use by another Springshot (process " + std::to_string(::getpid()) + ")"),
        std::string::npos)
        << refused;

    // Moving keeps the lock held; letting it go frees the folder.
    app::FolderLock moved = std::move(*first);
    // Destroys the moved-from lock. It no longer holds the folder, so the next take must still be
    // refused.
    first.reset();
    EXPECT_FALSE(app::FolderLock::Take(folder, refused));
    { app::FolderLock gone = std::move(moved); }
    EXPECT_TRUE(app::FolderLock::Take(folder, error)) << error;
}

TEST(FolderLockTest, AFolderThatCannotBeMadeIsAnError) {
    testsupport::ScratchFolder scratch("folder_lock");
    // A plain file stands where a parent directory is needed, so creating a folder below it fails.
    const std::filesystem::path file = scratch.Write("file", "x");
    std::string error;
    EXPECT_FALSE(app::FolderLock::Take(file / "data", error));
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

}  // namespace
