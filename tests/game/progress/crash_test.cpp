// A save cut off at any moment, by a crash or a power loss, must leave a whole record: the old
// one or the new one. A child process saves the record in a loop and is killed at random.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "game/progress/save_file.hpp"
#include "game/progress/skin_data.hpp"
#include "game/progress/user_preferences.hpp"
#include "progress_test_support.hpp"

namespace {

class CrashTest : public progress_test::ProgressTest {};

// A record whose fields all follow from one number, so that a mix of two records shows.
PlayerData RecordNumber(int n) {
    PlayerData r;
    r.levelId = n;
    r.levelCount = 2 * n;
    r.Coins = 50 + n;
    // Long enough to span several disk pages.
    for (int i = 0; i < 400; ++i)
        r.skinsManager.Unlock(SkinData("skin_" + std::to_string(i)));
    r.skinsManager.Equip(SkinData("skin_" + std::to_string(n % 400)));
    return r;
}

// Tells the parent through `ready` once the first record is down, then saves until killed.
[[noreturn]] void SaveForever(UserPreferences& prefs, int from, int ready) {
    for (int n = from;; ++n) {
        prefs.playerData = RecordNumber(n);
        if (!prefs.Save()) ::_exit(3);
        if (n == from && ::write(ready, "s", 1) != 1) ::_exit(4);
    }
}

TEST_F(CrashTest, ARecordSavedInALoopAndKilledAtRandomMomentsAlwaysReadsWhole) {
    UserPreferences* prefs = UserPreferences::instance();
    ASSERT_NE(prefs, nullptr);
    prefs->playerData = RecordNumber(0);
    ASSERT_TRUE(prefs->Save());
    const std::filesystem::path file = data / "userPreferences.dat";

    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayMicros(0, 2000);
    int last = 0;
    constexpr int kKills = 250;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(*prefs, last + 1, ready[1]);
        ::close(ready[1]);
        // The kill lands among the saves, whatever the speed of the machine.
        char byte = 0;
        const bool saving = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(saving && WIFSIGNALED(status))
            << "the saving child stopped by itself, status " << status;

        PlayerData read;
        try {
            read = UserPreferences::Decode(SaveFile::ReadAll(file), progress_test::kRecordKey);
        } catch (const std::exception& e) {
            FAIL() << "after kill " << kill << " the record does not decode: " << e.what();
        }
        ASSERT_EQ(read, RecordNumber(read.levelId)) << "after kill " << kill;
        // The child's first save was done before the kill.
        ASSERT_GT(read.levelId, last) << "an older record came back after kill " << kill;
        last = read.levelId;
    }
    // At most the record and one temporary of a cut-off write remain.
    for (const std::string& name : progress_test::FilesIn(data)) {
        EXPECT_TRUE(name == "userPreferences.dat" || name == "userPreferences.dat.tmp") << name;
    }
}

}  // namespace
