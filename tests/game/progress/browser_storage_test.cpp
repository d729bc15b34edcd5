// The page's saves and the browser's storage: a save is reported lasting only once the storage
// has taken it, and a storage that refuses it (full, or private mode) gives the one error a full
// disk gives, while the game goes on with its record. The browser's storage is held in the
// test's hand here: each sync waits until the test answers it.

#include <emscripten.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "game/progress/user_preferences.hpp"
#include "progress_test_support.hpp"

namespace {

using engine::log::Level;

class BrowserStorageTest : public progress_test::ProgressTest {
protected:
    // clang-format off
    BrowserStorageTest() {
        EM_ASM({
            Module.heldSyncs = [];
            Module.realSyncfs = Module.realSyncfs || FS.syncfs;
            FS.syncfs = function(populate, done) { Module.heldSyncs.push(done); };
        });
    }
    ~BrowserStorageTest() override { EM_ASM({ FS.syncfs = Module.realSyncfs; }); }
    static int HeldSyncs() { return EM_ASM_INT({ return Module.heldSyncs.length; }); }
    // The storage's answer to the oldest sync waiting: taken, or refused as a browser does.
    static void Answer(bool refuse) {
        EM_ASM({
            var done = Module.heldSyncs.shift();
            done($0 ? new DOMException("The quota has been exceeded.", "QuotaExceededError") : null);
        }, refuse);
    }
    // clang-format on
};

struct Answered {
    const char* name;
    bool refused;
};

class SaveAnsweredTest : public BrowserStorageTest,
                         public ::testing::WithParamInterface<Answered> {};

TEST_P(SaveAnsweredTest, IsReportedOnlyOnceTheStorageHasAnswered) {
    UserPreferences* prefs = UserPreferences::instance();
    engine::log::Capture log;
    std::optional<bool> lasts;
    prefs->playerData.levelId = 4;
    EXPECT_TRUE(prefs->Save([&](bool ok) { lasts = ok; }));
    ASSERT_EQ(HeldSyncs(), 1);
    EXPECT_FALSE(lasts.has_value()) << "reported before the storage answered";
    Answer(GetParam().refused);
    ASSERT_TRUE(lasts.has_value());
    EXPECT_EQ(*lasts, !GetParam().refused);
    const size_t errors = GetParam().refused ? 1u : 0u;
    EXPECT_EQ(log.Count(Level::Error), errors);
    // The full disk's words, whatever the browser called it.
    EXPECT_EQ(log.Count(Level::Error, "User Preferences: cannot save"), errors);
    EXPECT_EQ(log.Count(Level::Error, "No space left on device"), errors);
    // The game goes on with its record, and the next save that the storage takes lasts.
    EXPECT_EQ(prefs->playerData.levelId, 4);
    lasts.reset();
    EXPECT_TRUE(prefs->Save([&](bool ok) { lasts = ok; }));
    Answer(false);
    EXPECT_EQ(lasts, std::optional<bool>(true));
    EXPECT_EQ(log.Count(Level::Error), errors);
}

INSTANTIATE_TEST_SUITE_P(Storage, SaveAnsweredTest,
                         ::testing::Values(Answered{"Taken", false}, Answered{"Refused", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
