// Files kept through EncryptedFile, and the whole-file writes and damaged copies beneath them.

#include "game/progress/encrypted_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "game/progress/des.hpp"
#include "game/progress/save_file.hpp"
#include "progress_test_support.hpp"

namespace {

using progress_test::FilesIn;
using progress_test::ReadText;
using progress_test::WriteText;

// Runs EncryptedFile, and the SaveFile layer beneath it, against a real storage folder made for
// each test. A test usually acts through one layer and checks through another: ReadFile for the
// decrypted text, ReadText for the raw bytes on disk, FilesIn for the names left in the folder.
// ReadFile and WriteFile are given only a name, so the folder and key come from the
// ProgressSettings of the fixture's world. Tests of missing or wrong settings therefore change
// them through ProgressSettings::Of(*world) before the call they check.
class EncryptedFileTest : public progress_test::ProgressTest {};

TEST_F(EncryptedFileTest, KeyComesFromTheRunningWorldsSettings) {
    EXPECT_EQ(EncryptedFile::KEY(), progress_test::kFileKey);
}

TEST_F(EncryptedFileTest, AFileNeverWrittenReadsAsEmptyAndIsNotCreated) {
    EXPECT_FALSE(EncryptedFile::FileExists("su.dat"));
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "");
    EXPECT_FALSE(EncryptedFile::FileExists("su.dat"));
    EXPECT_TRUE(FilesIn(data).empty());
}

TEST_F(EncryptedFileTest, WritesOnlyTheBase64TextDirectlyInTheStorageFolder) {
    // The text fills one 8-byte DES block exactly, yet the 24 base64 characters expected below
    // decode to 16 bytes: a full last block is followed by a whole block of padding.
    EncryptedFile::WriteFile("su.dat", "12345678");
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"su.dat"});      // no temporary left behind
    EXPECT_EQ(ReadText(data / "su.dat"), "S3rOnzRaDCAhP8BpE/yeDg==");  // no newline, no header
    EXPECT_TRUE(EncryptedFile::FileExists("su.dat"));
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "12345678");
}

TEST_F(EncryptedFileTest, OverwritingLeavesOnlyTheNewContent) {
    // Far longer than the second text, so that a file overwritten in place without being cut would
    // keep a visible tail.
    EncryptedFile::WriteFile("su.dat", std::string(300, 'l'));
    EncryptedFile::WriteFile("su.dat", "short");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "short");
    // Comparing raw text works because the same text under the same key gives the same base64 each
    // time.
    EXPECT_EQ(ReadText(data / "su.dat"), DES::EncryptToBase64("short", progress_test::kFileKey));
}

TEST_F(EncryptedFileTest, AFileWrittenByAnotherToolLoads) {
    // A fixed text pins the stored format. A change made to both encrypting and decrypting would
    // still pass the round trips in the other tests, but it would fail here.
    WriteText(data / "su.dat",
              "cALVr1jjKZUmmbiQ4cSrZV5h365WTZfkqgBsttCmna9NR/a/"
              "C7Wh8ypmgjfvnewz1m28RtQQGbCzFcTITggA2D86XQvFHs+a");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"),
              R"({"skinsOrder":["lime","sunset"],"skins":["sunset"],"progress":3})");
}

TEST_F(EncryptedFileTest, ReadingWithTheRecordKeyFails) {
    EncryptedFile::WriteFile("su.dat", R"({"progress":1})");
    // The key is taken from the settings at each call, so replacing it after the write is enough
    // to make the read use the wrong one.
    ProgressSettings::Of(*world).encryptedFileKey = progress_test::kRecordKey;
    EXPECT_THROW(EncryptedFile::ReadFile("su.dat"), DesError);
}

TEST_F(EncryptedFileTest, PathJoinsFolderAndNameWithOneSeparator) {
    ProgressSettings s;
    s.persistentDataPath = "/store";
    EXPECT_EQ(EncryptedFile::GetPath(s, "su.dat"), "/store/su.dat");
    // A folder that already ends in a slash must not give "/store//su.dat".
    s.persistentDataPath = "/store/";
    EXPECT_EQ(EncryptedFile::GetPath(s, "su.dat"), "/store/su.dat");
}

// Without a folder the files would land wherever the game was started from.
TEST_F(EncryptedFileTest, WithoutAStorageFolderNothingIsReadOrWritten) {
    ProgressSettings::Of(*world).persistentDataPath.clear();
    EXPECT_FALSE(EncryptedFile::FileExists("su.dat"));
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "");
    // Reads answer as if no file had been written, but a write throws, so the caller learns that
    // its data was not stored.
    EXPECT_THROW(EncryptedFile::WriteFile("su.dat", "x"), std::runtime_error);
}

TEST_F(EncryptedFileTest, WithoutAKeyNothingIsWritten) {
    ProgressSettings::Of(*world).encryptedFileKey.clear();
    EXPECT_THROW(EncryptedFile::WriteFile("su.dat", "x"), std::runtime_error);
    // The folder is still set here, so this looks in the real place and shows that not even an
    // empty file was created.
    EXPECT_FALSE(EncryptedFile::FileExists("su.dat"));
}

// The disk fills halfway through the new content: a limit on the size of files this process
// writes binds root as well, so the write fails wherever the tests run.
TEST_F(EncryptedFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    EncryptedFile::WriteFile("su.dat", "old");
    // Lowers the limit for as long as the object lives. The destructor restores the limit before
    // the signal handler, so the signal is still ignored while the limit is low.
    struct DiskFull {
        rlimit before{};
        // This initialiser runs before the constructor's body, so the signal, which by default
        // ends the process, is already ignored when the limit drops. The member hides the function
        // of the same name, hence the leading colons.
        void (*signal)(int) = ::signal(SIGXFSZ, SIG_IGN);  // EFBIG from write() instead
        DiskFull() {
            ::getrlimit(RLIMIT_FSIZE, &before);
            rlimit small = before;
            // Only the soft limit is lowered; with the hard limit unchanged, the destructor may
            // raise it again without special rights. "new content" is 11 bytes, padded to 16,
            // which makes 24 base64 characters, so a limit of 8 stops the write partway.
            small.rlim_cur = 8;
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ~DiskFull() {
            ::setrlimit(RLIMIT_FSIZE, &before);
            ::signal(SIGXFSZ, signal);
        }
    };
    {
        // The inner scope ends the limit before the checks that follow.
        DiskFull full;
        EXPECT_THROW(EncryptedFile::WriteFile("su.dat", "new content"), std::system_error);
    }
    // The old text survives only if the new content is completed elsewhere before it takes the
    // file's place.
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "old");
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"su.dat"});
}

TEST_F(EncryptedFileTest, AFailedWriteOverAFolderKeepsItAndLeavesNoTemporary) {
    // A regular file cannot be renamed over a folder, and the folder inside would show if the
    // obstacle had been cleared away.
    std::filesystem::create_directories(data / "su.dat" / "inside");
    EXPECT_THROW(EncryptedFile::WriteFile("su.dat", "new"), std::system_error);
    EXPECT_TRUE(std::filesystem::is_directory(data / "su.dat" / "inside"));
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"su.dat"});
}

TEST_F(EncryptedFileTest, AStrayTemporaryFromAnInterruptedWriteIsReused) {
    // Nobody holds a lock on this leftover, which is what tells it from the temporary of a writer
    // still at work in the next test.
    WriteText(SaveFile::TemporaryOf(data / "su.dat"), "half a wri");
    EncryptedFile::WriteFile("su.dat", "whole");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "whole");
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"su.dat"});
}

// Another program on the same data folder may be halfway through its own write.
TEST_F(EncryptedFileTest, AnotherWritersTemporaryFileIsLeftAlone) {
    const std::filesystem::path theirs = SaveFile::TemporaryOf(data / "su.dat");
    WriteText(theirs, "their half");
    // A flock lock belongs to the opened file, not to the process, so this second opening
    // conflicts with the one WriteFile makes, just as another program's would.
    const int fd = ::open(theirs.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Without LOCK_NB a lock held elsewhere would hang the test instead of failing it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // With the usual temporary name taken, the write has to succeed by way of another one, and the
    // listing below shows that this one is gone afterwards.
    EncryptedFile::WriteFile("su.dat", "mine");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "mine");
    EXPECT_EQ(ReadText(theirs), "their half");
    ::close(fd);
    EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"su.dat", "su.dat.tmp"}));
}

// What a kill during a save leaves is deleted at the next start; nothing else in the folder, below
// it or behind a link is touched.
TEST_F(EncryptedFileTest, StrayTemporariesAreRemovedAndNothingElse) {
    // The flag is both the answer expected from IsTemporaryName and whether the file should be
    // deleted.
    struct Name {
        std::string name;
        bool stray;
    };
    // A stray name has something before ".tmp" and then either ends there or goes on with a dot
    // and exactly six letters or digits. The near misses each break one part of that rule.
    const std::vector<Name> names = {
        {"su.dat.tmp", true},
        {"su.dat.tmp.a1B2c3", true},
        {"userPreferences.dat.tmp.XyZ09q", true},
        {"su.dat.damaged.tmp", true},
        {"su.dat", false},
        {"su.dat.damaged", false},
        {"springshot.log", false},
        {".tmp", false},
        {"su.dat.tmp.a1B2c", false},    // five letters: not mkostemp's
        {"su.dat.tmp.a1B2c3d", false},  // seven
        {"su.dat.tmp.a1-2c3", false},   // not a letter or digit
        {"su.dat.tmpXa1B2c3", false},   // no dot before the letters
        {"su.dat.tmp.a1B2c3.png", false},
        {"notes.txt", false},
    };
    for (const Name& n : names)
        WriteText(data / n.name, "x");
    std::filesystem::create_directories(data / "sub");
    WriteText(data / "sub" / "su.dat.tmp", "below");
    // Both this name and the link's fit the pattern, so only the fact that the entry is a link can
    // spare it. A check that followed the link would see a regular file.
    const std::filesystem::path outside = data.parent_path() / "outside.dat.tmp.abcdef";
    WriteText(outside, "theirs");
    std::filesystem::create_symlink(outside, data / "link.dat.tmp.abcdef");
    // The name fits as well, but a folder is not a temporary file.
    std::filesystem::create_directories(data / "folder.tmp");

    const std::vector<std::filesystem::path> removed = SaveFile::RemoveStrayTemporaries(data);

    std::vector<std::string> kept;
    for (const Name& n : names) {
        // The question is about the name alone, so it can still be asked after the files are gone.
        EXPECT_EQ(SaveFile::IsTemporaryName(n.name), n.stray) << n.name;
        if (!n.stray) kept.push_back(n.name);
    }
    // These three were not in the table. Sorting afterwards is needed because FilesIn returns its
    // names sorted.
    kept.insert(kept.end(), {"folder.tmp", "link.dat.tmp.abcdef", "sub"});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FilesIn(data), kept);
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_EQ(ReadText(data / "sub" / "su.dat.tmp"), "below");
    EXPECT_EQ(ReadText(outside), "theirs");
    std::filesystem::remove(outside);
}

TEST_F(EncryptedFileTest, NoStrayTemporariesInAMissingFolder) {
    EXPECT_TRUE(SaveFile::RemoveStrayTemporaries(data / "none").empty());
}

// A FIFO (nobody writing) or a link to an endless device is refused at once, not waited on.
TEST_F(EncryptedFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    ASSERT_EQ(::mkfifo((data / "fifo.dat").c_str(), 0644), 0);
    // An endless device has no size that a limit could catch, so it must be refused for its kind
    // before any reading starts.
    std::filesystem::create_symlink("/dev/zero", data / "zero.dat");
    for (const char* name : {"fifo.dat", "zero.dat"}) {
        // Catching by hand gives access to the message. A missing file could raise the same
        // exception type, and the message proves which check refused it.
        try {
            SaveFile::ReadAll(data / name);
            ADD_FAILURE() << name << " was read";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos)
                << e.what();
        }
    }
    // 16 << 20 is 16,777,216 bytes, so this file is a single byte over the limit that applies when
    // the caller gives none.
    WriteText(data / "big.dat", std::string((16u << 20) + 1, 'A'));
    try {
        SaveFile::ReadAll(data / "big.dat");
        ADD_FAILURE() << "a save over the limit was read";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("larger than the limit"), std::string::npos)
            << e.what();
    }
}

TEST_F(EncryptedFileTest, AWriteCreatesAMissingStorageFolder) {
    // The fixture has already created the folder, so it has to go first.
    std::filesystem::remove_all(data);
    EncryptedFile::WriteFile("su.dat", "x");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "x");
}

TEST_F(EncryptedFileTest, DamagedFilesAreMovedAsideAndEachDistinctOneKeptOnce) {
    const auto file = data / "su.dat";
    WriteText(file, "garbage one");
    EXPECT_EQ(SaveFile::KeepDamaged(file), data / "su.dat.damaged");
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing left for a save to replace
    WriteText(file, "garbage one");
    EXPECT_EQ(SaveFile::KeepDamaged(file), data / "su.dat.damaged");  // same bytes: kept once
    // Different bytes under a name already taken get a number, starting at 2, so the first copy is
    // not overwritten.
    WriteText(file, "garbage two");
    EXPECT_EQ(SaveFile::KeepDamaged(file), data / "su.dat.damaged.2");
    EXPECT_EQ(ReadText(data / "su.dat.damaged"), "garbage one");
    EXPECT_EQ(ReadText(data / "su.dat.damaged.2"), "garbage two");
    EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"su.dat.damaged", "su.dat.damaged.2"}));
}

// What cannot be read cannot be copied either: a file over the size limit, a folder or a FIFO
// is moved aside whole, and the next save does not replace it.
struct UnreadableSave {
    // A label for failure messages, a function that puts the obstacle at the given path, and one
    // that recognises it again at its new path.
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::function<bool(const std::filesystem::path&)> kept;
};

// Follows one save from failed read to fresh start: the read throws, KeepDamaged moves the entry,
// a new save takes the free name, and only then is the moved entry checked, so harm done by the
// save would show too.
void ExpectMovedAsideWhole(const std::filesystem::path& data, const UnreadableSave& c) {
    const auto file = data / "su.dat";
    // Leftovers of an earlier case would take the ".damaged" name, and this case would then get a
    // numbered one.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    c.make(file);
    // The exception is the file layer's, not DesError: the read fails before there is anything to
    // decrypt.
    EXPECT_THROW(EncryptedFile::ReadFile("su.dat"), std::system_error) << c.what;
    EXPECT_EQ(SaveFile::KeepDamaged(file), data / "su.dat.damaged") << c.what;
    EncryptedFile::WriteFile("su.dat", "fresh");
    EXPECT_EQ(EncryptedFile::ReadFile("su.dat"), "fresh") << c.what;
    EXPECT_TRUE(c.kept(data / "su.dat.damaged")) << c.what;
}

TEST_F(EncryptedFileTest, AnUnreadableSaveOfAnyKindIsMovedAsideWhole) {
    // At 17,825,792 bytes this is over the 16,777,216 allowed. The lambdas hold it by reference,
    // so it must be declared before the cases and outlive them.
    const std::string huge(17u << 20, 'x');
    const UnreadableSave cases[] = {
        {"oversized", [&](const std::filesystem::path& file) { WriteText(file, huge); },
         [&](const std::filesystem::path& p) {
             return std::filesystem::file_size(p) == huge.size();
         }},
        {"folder",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directories(file / "inside");
         },
         [](const std::filesystem::path& p) {
             // The inner folder shows that the content moved along with its parent.
             return std::filesystem::is_directory(p / "inside");
         }},
    };
    for (const UnreadableSave& c : cases)
        ExpectMovedAsideWhole(data, c);
}

// A case of its own: the page's storage holds no special files (the web suites leave it out).
TEST_F(EncryptedFileTest, AnUnreadableFifoSaveIsMovedAsideWhole) {
    ExpectMovedAsideWhole(
        data,
        {"fifo",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         [](const std::filesystem::path& p) { return std::filesystem::is_fifo(p); }});
}

}  // namespace
