// The player record: its stored form, first start, loading older or damaged files, saving.

#include "game/progress/user_preferences.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "game/progress/des.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/skin_data.hpp"
#include "progress_test_support.hpp"

namespace {

using engine::log::Level;
using progress_test::FilesIn;
using progress_test::kRecordKey;
using progress_test::ReadText;
using progress_test::WriteText;

// Checks the player record at two levels. The PlayerDataTest cases work on values and JSON text
// alone, while UserPreferencesTest goes through the world's UserPreferences and the encrypted
// file. The record is loaded at the first call of instance() in a world, so a test plants its
// file, changes settings or starts a log capture before that call. StartApp then plays the
// restart, after which values can only come from the file. The text here is compared in full, so
// key names, their order and the defaults are all part of the stored format.
constexpr const char* kDefaultJson =
    R"({"tutorialCompleted":false,"music":true,"sound":true,"vibration":true,"Coins":50,)"
    R"("gameRuns":0,"levelId":0,"levelCount":0,"HealthUpradeLvl":0,"DamageUpgradeLvl":0,)"
    R"("IncomeUpgradeLvl":0,"skinsManager":{"unlockedSkinsProgress":[],"equipedSkin":""}})";

// Written by openssl from the compact JSON of a record with every field changed.
constexpr const char* kRecordFromAnotherTool =
    "+nBDME5RMC5rg6HO2ad8bme0qbPdz49kBlQmgvIrauxHmQ+lw065205Svc/L2Cxa3aCvb5D+P3JOWsHgPssRn7HCNUin"
    "v5wMJeRa4nsVPChyOaAlUGi1rNH7848erBOJ2o2cyyDtBrnWCNwAgvnQMxBImJAHEPoizSv4HAIroXAZeWPI73ZK7lcl"
    "HbqgMQ8vPOd3UmYwURyUjrQK5T7+buj/PMio806hf1Sd3btkfpaNLOjsNbiK5XSTnCT+FD2fNvUVmWxOyN4EPaeu4po6"
    "aocbJU4A6Vjm7KHoxxveYq46ghasubH3YqHyeGAlj0ufPwWBNTY0ytF0HbANKPXXWpq/CpEMBC09mAbbWM84+CUNPbVW"
    "W4FfvAEyNd49joLLFavqVwR6A60=";

// Must equal the record encrypted in kRecordFromAnotherTool, which a test loads and compares with
// this one. Changing a value here means producing that text again.
PlayerData ChangedRecord() {
    PlayerData r;
    r.tutorialCompleted = true;
    r.music = false;
    r.vibration = false;
    r.Coins = 1234;
    r.gameRuns = 7;
    r.levelId = 42;
    r.levelCount = 99;
    r.HealthUpradeLvl = 1;
    r.DamageUpgradeLvl = 2;
    r.IncomeUpgradeLvl = 3;
    // The order of these calls is kept in the record, and the restart test checks it.
    for (const char* id : {"classic_red", "classic_blue", "lime"})
        r.skinsManager.Unlock(SkinData(id));
    r.skinsManager.Equip(SkinData("lime"));
    return r;
}

class UserPreferencesTest : public progress_test::ProgressTest {
protected:
    std::filesystem::path File() const { return data / "userPreferences.dat"; }
    // Takes any text without checking it, so tests can plant records that are older, incomplete or
    // wrong.
    void Store(const std::string& json) {
        WriteText(File(), DES::EncryptToBase64(json, kRecordKey));
    }
    // Decrypts the file directly, so the checks do not depend on UserPreferences reading back its
    // own output.
    std::string StoredJson() const { return DES::DecryptFromBase64(ReadText(File()), kRecordKey); }
};

TEST(PlayerDataTest, CompactJsonHasEveryKeyInDeclarationOrder) {
    EXPECT_EQ(RecordJson::Write(PlayerData{}), kDefaultJson);
    PlayerData r;
    // Unlocked b first, so a list that sorted its ids would be caught.
    r.skinsManager.Unlock(SkinData("b"));
    r.skinsManager.Unlock(SkinData("a"));
    r.skinsManager.Equip(SkinData("a"));
    const std::string json = RecordJson::Write(r);
    // The closing braces at the end also show that the skins are the last key of the record.
    EXPECT_NE(json.find(R"("skinsManager":{"unlockedSkinsProgress":["b","a"],"equipedSkin":"a"}})"),
              std::string::npos)
        << json;
}

TEST(PlayerDataTest, SkinsSaverKeepsUnlockOrderWithoutDuplicatesAndEquipsAnyId) {
    PlayerData::SkinsSaver s;
    const SkinData a("a"), b("b"), upper("A");
    s.Unlock(b);
    s.Unlock(a);
    // Unlocking b again neither adds a second entry nor moves it behind a.
    s.Unlock(b);
    EXPECT_EQ(s.Unlocked(), (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(s.IsUnlocked(a));
    EXPECT_FALSE(s.IsUnlocked(upper));  // ids compare exactly
    // Equip does not ask whether the skin is owned; callers that care must check that themselves.
    s.Equip(SkinData("never-unlocked"));
    EXPECT_EQ(s.Equiped(), "never-unlocked");
    EXPECT_TRUE(s.IsEquiped(SkinData("never-unlocked")));
    EXPECT_FALSE(s.IsEquiped(a));
}

TEST(PlayerDataTest, ReadingKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    // An unknown key appears both at the top and inside the skins object, since each level has to
    // skip what it does not know.
    const PlayerData r = RecordJson::Read<PlayerData>(
        R"({"levelId":4,"newerField":{"x":1},"skinsManager":{"equipedSkin":"lime","more":[]}})");
    PlayerData expected;
    expected.levelId = 4;
    expected.skinsManager.Equip(SkinData("lime"));
    EXPECT_EQ(r, expected);
}

TEST(PlayerDataTest, ValuesOfTheWrongTypeAreErrors) {
    // Nothing is converted to fit: 1 is not true, "50" is not a number, 1.5 is not cut to 1, and
    // null does not count as missing. 2147483648 is one more than an int holds, and the last text
    // lacks its closing brace.
    for (const char* json :
         {R"([1,2])", R"({"music":1})", R"({"Coins":"50"})", R"({"Coins":1.5})",
          R"({"Coins":2147483648})", R"({"skinsManager":null})",
          R"({"skinsManager":{"unlockedSkinsProgress":[1]}})", R"({"levelId":3)"}) {
        EXPECT_THROW(RecordJson::Read<PlayerData>(json), RecordJson::Error) << json;
    }
    // The smallest int is still in range, so the reader itself does not refuse negative numbers.
    EXPECT_EQ(RecordJson::Read<PlayerData>(R"({"Coins":-2147483648})").Coins, INT32_MIN);
}

TEST_F(UserPreferencesTest, FirstStartHasTheDefaultsOneLogLineAndNoFile) {
    // Must exist before instance() is called, because loading the record is what writes the log
    // line.
    engine::log::Capture log;
    UserPreferences* prefs = UserPreferences::instance();
    ASSERT_NE(prefs, nullptr);
    const PlayerData& r = prefs->playerData;
    EXPECT_TRUE(r.music && r.sound && r.vibration);
    EXPECT_FALSE(r.tutorialCompleted);
    EXPECT_EQ(r.Coins, 50);
    EXPECT_EQ(r, PlayerData{});
    EXPECT_EQ(log.Count(Level::Info, "User Preferences not exists"), 1u);
    EXPECT_EQ(log.Count(Level::Warning) + log.Count(Level::Error), 0u);
    // Loading alone stores nothing; a file appears only with a save.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(UserPreferencesTest, SavedRecordComesBackEqualAfterARestart) {
    UserPreferences::instance()->playerData = ChangedRecord();
    // The save has to succeed before the restart, or the comparison would only be looking at a
    // missing file.
    ASSERT_TRUE(UserPreferences::instance()->Save());
    StartApp();
    EXPECT_EQ(UserPreferences::instance()->playerData, ChangedRecord());
    EXPECT_EQ(UserPreferences::instance()->playerData.skinsManager.Unlocked(),
              (std::vector<std::string>{"classic_red", "classic_blue", "lime"}));
}

TEST_F(UserPreferencesTest, StoredFormIsTheCompactJsonUnderTheRecordKey) {
    UserPreferences::instance()->Save();
    EXPECT_EQ(StoredJson(), kDefaultJson);
    EXPECT_EQ(FilesIn(data), std::vector<std::string>{"userPreferences.dat"});
}

TEST_F(UserPreferencesTest, ARecordWrittenByAnotherToolLoads) {
    // A fixed text from outside ties the format down: key, padding, key names and number forms all
    // have to match it, which a round trip would not prove.
    WriteText(File(), kRecordFromAnotherTool);
    EXPECT_EQ(UserPreferences::instance()->playerData, ChangedRecord());
}

TEST_F(UserPreferencesTest, ARecordOfAnOlderGameLoadsMissingFieldsAtTheirDefaults) {
    Store(R"({"tutorialCompleted":true,"music":false,"Coins":7,"levelId":12})");
    const PlayerData& r = UserPreferences::instance()->playerData;
    EXPECT_TRUE(r.tutorialCompleted);
    EXPECT_FALSE(r.music);
    EXPECT_TRUE(r.sound);
    EXPECT_EQ(r.Coins, 7);
    EXPECT_EQ(r.levelId, 12);
    // The old text has no skins object at all, so the whole part stays at its default.
    EXPECT_EQ(r.skinsManager, PlayerData::SkinsSaver{});
}

TEST_F(UserPreferencesTest, ClearWritesADefaultRecordAtOnce) {
    UserPreferences::instance()->playerData = ChangedRecord();
    // Puts the changed record on disk first, so the default text found after Clear must have been
    // written by Clear, with no further Save.
    UserPreferences::instance()->Save();
    ASSERT_TRUE(UserPreferences::instance()->Clear());
    EXPECT_EQ(UserPreferences::instance()->playerData, PlayerData{});
    EXPECT_EQ(StoredJson(), kDefaultJson);
}

TEST_F(UserPreferencesTest, UnsavedChangesAreNotWritten) {
    UserPreferences::instance()->Save();
    // Changed in memory only, and the restart must bring back the saved 0.
    UserPreferences::instance()->playerData.levelCount = 9;
    StartApp();
    EXPECT_EQ(UserPreferences::instance()->playerData.levelCount, 0);
}

// Whatever a damaged file held is kept aside before the next save replaces it.
TEST_F(UserPreferencesTest, ADamagedRecordGivesDefaultsAnErrorAndACopyBesideIt) {
    const std::string encipheredWithTheOtherKey =
        DES::EncryptToBase64(RecordJson::Write(ChangedRecord()), progress_test::kFileKey);
    // The cases fail at different stages: wrong key, content that is not base64, text that is not
    // JSON, a value of the wrong type, and numbers that fit an int but are not valid counters.
    const std::string cases[] = {
        encipheredWithTheOtherKey,
        "",  // a file cut to nothing
        "this is not base64",
        DES::EncryptToBase64("not json", kRecordKey),
        DES::EncryptToBase64(R"({"Coins":"many"})", kRecordKey),
        // Counters the game only ever counts up.
        DES::EncryptToBase64(R"({"levelId":-1})", kRecordKey),
        DES::EncryptToBase64(R"({"levelCount":-2147483648})", kRecordKey),
    };
    for (const std::string& stored : cases) {
        // Also removes the damaged copy of the previous case, which would otherwise hold the name
        // checked below.
        std::filesystem::remove_all(data);
        WriteText(File(), stored);
        // The file is planted before the new world first asks for the record, so it is this file
        // that gets loaded.
        StartApp();
        engine::log::Capture log;
        UserPreferences* prefs = UserPreferences::instance();
        EXPECT_EQ(prefs->playerData, PlayerData{}) << stored;
        EXPECT_EQ(log.Count(Level::Error, "userPreferences.dat"), 1u) << stored;
        // The copy is there before any save has been made: loading itself puts the damaged file
        // aside.
        EXPECT_EQ(ReadText(data / "userPreferences.dat.damaged"), stored);

        prefs->playerData.levelId = 5;
        ASSERT_TRUE(prefs->Save());
        // The save writes a new main file and must leave the copy as it was.
        EXPECT_EQ(ReadText(data / "userPreferences.dat.damaged"), stored);
        StartApp();
        EXPECT_EQ(UserPreferences::instance()->playerData.levelId, 5);
    }
}

TEST_F(UserPreferencesTest, AFailedSaveIsReportedAndKeepsTheRecordInMemory) {
    // Fetched before the folder is put in the way, so loading finds no file and the only error
    // comes from the save.
    UserPreferences* prefs = UserPreferences::instance();
    std::filesystem::create_directories(File() / "in-the-way");
    engine::log::Capture log;
    prefs->playerData.levelId = 3;
    // The write's exception stops here and becomes a false result and a log line, so callers have
    // to look at the result.
    EXPECT_FALSE(prefs->Save());
    EXPECT_EQ(log.Count(Level::Error, "cannot save"), 1u);
    EXPECT_EQ(prefs->playerData.levelId, 3);
}

TEST_F(UserPreferencesTest, WithoutReleaseKeysTheFileIsNeitherReadNorReplaced) {
    Store(RecordJson::Write(ChangedRecord()));
    const std::string before = ReadText(File());
    // The first use of the record comes after this, so both loading and saving run without a key.
    ProgressSettings::Of(*world).userPreferencesKey.clear();
    engine::log::Capture log;
    UserPreferences* prefs = UserPreferences::instance();
    EXPECT_EQ(prefs->playerData, PlayerData{});
    EXPECT_FALSE(prefs->Save());
    // One error comes from the load and one from the refused save.
    EXPECT_EQ(log.Count(Level::Error), 2u);
    EXPECT_EQ(ReadText(File()), before);
    // A file that cannot be read for want of a key is not damaged, so it stays in place for a run
    // that has the key.
    EXPECT_FALSE(std::filesystem::exists(data / "userPreferences.dat.damaged"));
}

TEST_F(UserPreferencesTest, TheFileNameIsAppendedToTheFolderAsItStands) {
    UserPreferences* prefs = UserPreferences::instance();
    EXPECT_EQ(prefs->FilePath("/store"), "/store/userPreferences.dat");
    prefs->userPreferencesFile = "/profiles/second.dat";
    // The name brings its own leading slash and is joined as text. Joining with the path operator
    // would treat it as absolute and drop "/store".
    EXPECT_EQ(prefs->FilePath("/store"), "/store/profiles/second.dat");
}

}  // namespace
