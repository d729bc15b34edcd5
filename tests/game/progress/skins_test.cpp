// The skins library, the default skins at boot and the unlock progress with its own file.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "game/foundation/release_settings.hpp"
#include "game/progress/des.hpp"
#include "game/progress/encrypted_file.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/user_preferences.hpp"
#include "progress_test_support.hpp"

namespace {

using engine::log::Level;
using progress_test::ReadText;
using progress_test::WriteText;
using Progress = SkinsUnlocker::UnlockProgressData;

// Library: default A, then B and C to earn, unlocked every 5 points.
class SkinsTest : public progress_test::ProgressTest {
protected:
    // The base constructor has already started a world over this assets folder. That works because
    // assets are read when first asked for, so a test may still rewrite these files until it loads
    // them.
    SkinsTest() {
        WriteSkin("a", true);
        WriteSkin("b", false);
        WriteSkin("c", false);
        WriteLibrary({"a", "b", "c"});
        WriteAsset(
            "unlocker.json",
            R"({"type": "SkinsUnlocker", "skinsLibrary": "library.json", "unlockPoints": 5})");
    }
    // The id is used as the file name and pasted into the JSON without escaping, so it must be
    // plain text with no quotes or slashes.
    void WriteSkin(const std::string& id, bool isDefault) {
        WriteAsset(id + ".json", R"({"type": "SkinData", "id": ")" + id + R"(", "isDefault": )" +
                                     (isDefault ? "true" : "false") + "}");
    }
    // Builds the list of file references, so {"a", "b"} becomes "a.json", "b.json". The order
    // given is the library's order, which decides the order of unlocking.
    void WriteLibrary(const std::vector<std::string>& ids) {
        std::string list;
        for (const auto& id : ids)
            list += (list.empty() ? "\"" : ", \"") + id + ".json\"";
        WriteAsset("library.json", R"({"type": "SkinsLibrary", "skins": [)" + list + "]}");
    }
    // The world keeps what it has loaded, so rewritten asset files are seen only after StartApp
    // makes a new world.
    std::shared_ptr<SkinsLibrary> Library() { return LoadAsset<SkinsLibrary>("library.json"); }
    std::shared_ptr<SkinsUnlocker> Unlocker() { return LoadAsset<SkinsUnlocker>("unlocker.json"); }
    // The reference points into the current world's player record. Fetch it anew after StartApp,
    // and call this only while a record exists, since the pointer is not checked.
    PlayerData::SkinsSaver& Owned() { return UserPreferences::instance()->playerData.skinsManager; }

    // Decrypts the file itself instead of asking the unlocker, so the checks see what a restart
    // would find.
    Progress Stored() const {
        return RecordJson::Read<Progress>(
            DES::DecryptFromBase64(ReadText(data / "su.dat"), progress_test::kFileKey));
    }
    // Stores the text unchecked, which lets a test plant records that the game itself would not
    // write.
    void StoreProgress(const std::string& json) {
        WriteText(data / "su.dat", DES::EncryptToBase64(json, progress_test::kFileKey));
    }
};

TEST_F(SkinsTest, FindMatchesIdsExactly) {
    auto library = Library();
    ASSERT_TRUE(library->Find("b"));
    EXPECT_EQ(library->Find("b")->ID(), "b");
    EXPECT_EQ(library->Find("b"), library->Skins()[1]);  // the library's own asset, shared
    // A different case, an empty id and an unknown id all give a null pointer rather than an
    // error.
    EXPECT_FALSE(library->Find("B"));
    EXPECT_FALSE(library->Find(""));
    EXPECT_FALSE(library->Find("d"));
}

TEST_F(SkinsTest, GetRandomDrawsEverySkinAndNothingFromAnEmptyLibrary) {
    // The fixed seed makes the 200 draws the same on each run, so the test cannot fail by chance
    // now and then.
    engine::Random::InitState(11);
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i)
        drawn.insert(Library()->GetRandom()->ID());
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c"}));
    // With nothing to choose from the result is null; no index may be drawn from an empty range.
    EXPECT_FALSE(SkinsLibrary{}.GetRandom());
}

TEST_F(SkinsTest, UnlockDefaultOwnsAndEquipsTheDefaultSkinAndSaves) {
    Library()->UnlockDefault();
    EXPECT_EQ(Owned().Unlocked(), std::vector<std::string>{"a"});
    EXPECT_EQ(Owned().Equiped(), "a");
    StartApp();
    EXPECT_EQ(Owned().Equiped(), "a");  // it was saved
}

TEST_F(SkinsTest, UnlockDefaultEquipsTheLastDefaultOrElseTheFirstSkin) {
    // One library with the id worn before UnlockDefault runs and the id expected after it.
    struct Case {
        std::vector<std::pair<std::string, bool>> skins;
        std::string equipedBefore;
        std::string equipedAfter;
    };
    // With a and c as defaults, c comes last and is put on when nothing, or an id the library
    // lacks, was worn. With no default at all, the first skin is taken.
    const Case cases[] = {
        {{{"a", true}, {"b", false}, {"c", true}}, "", "c"},
        {{{"a", true}, {"b", false}, {"c", true}}, "removed-by-an-update", "c"},
        {{{"a", true}, {"b", false}, {"c", true}}, "b", "b"},  // a known skin stays on
        {{{"a", false}, {"b", false}}, "", "a"},
    };
    for (const Case& c : cases) {
        // Removes the record saved by the previous case, whose worn skin would otherwise be loaded
        // into this one.
        std::filesystem::remove_all(data);
        std::vector<std::string> ids;
        for (const auto& [id, isDefault] : c.skins) {
            WriteSkin(id, isDefault);
            ids.push_back(id);
        }
        WriteLibrary(ids);
        // Needed after rewriting the assets, because the old world would go on handing out the
        // library it has already loaded.
        StartApp();
        // Equip accepts an id the library does not know, which is how the removed skin gets into
        // the record.
        if (!c.equipedBefore.empty()) Owned().Equip(SkinData(c.equipedBefore));
        Library()->UnlockDefault();
        EXPECT_EQ(Owned().Equiped(), c.equipedAfter) << c.equipedBefore;
        // The folder was emptied above, so this shows that UnlockDefault saves even when the worn
        // skin does not change.
        EXPECT_TRUE(std::filesystem::exists(data / "userPreferences.dat"));
    }
}

// Every fifth win unlocks and equips the next skin; after the last one a new pass begins.
TEST_F(SkinsTest, WinsUnlockTheSkinsInOrderAndStartAgainAfterTheLast) {
    Library()->UnlockDefault();
    auto unlocker = Unlocker();

    // One point of five moves the bar from 0/5 to 1/5. The skin returned is the one being worked
    // towards and is not owned yet.
    const SkinUnlockProgress first = unlocker->IncrementProgress(1);
    ASSERT_TRUE(first.skin);
    EXPECT_EQ(first.skin->ID(), "b");
    EXPECT_FLOAT_EQ(first.oldProgress, 0.0f);
    EXPECT_FLOAT_EQ(first.progress, 0.2f);
    // The fields are the full order, the skins still to earn in this pass, and the points. The
    // default skin a is in neither list.
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 1}));
    EXPECT_EQ(Owned().Equiped(), "a");

    for (int win = 2; win <= 4; ++win)
        unlocker->IncrementProgress(1);
    // The result reports a full bar, 4/5 to 5/5, while the stored record has already moved on: b
    // has left the remaining list and the points are back at 0.
    const SkinUnlockProgress fifth = unlocker->IncrementProgress(1);
    EXPECT_EQ(fifth.skin->ID(), "b");
    EXPECT_FLOAT_EQ(fifth.oldProgress, 0.8f);
    EXPECT_EQ(fifth.progress, 1.0f);
    EXPECT_EQ(Owned().Unlocked(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Owned().Equiped(), "b");
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 0}));

    for (int win = 6; win <= 9; ++win)
        unlocker->IncrementProgress(1);
    // Earning c empties the remaining list, so it is filled again from the stored order before the
    // record is written.
    const SkinUnlockProgress tenth = unlocker->IncrementProgress(1);
    EXPECT_EQ(tenth.skin->ID(), "c");
    EXPECT_EQ(tenth.progress, 1.0f);
    EXPECT_EQ(Owned().Equiped(), "c");
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 0}));

    for (int win = 11; win <= 14; ++win)
        unlocker->IncrementProgress(1);
    // The player already owns b, so this second unlock adds no duplicate to the owned list and
    // only changes what is worn.
    const SkinUnlockProgress fifteenth = unlocker->IncrementProgress(1);
    EXPECT_EQ(fifteenth.skin->ID(), "b");
    EXPECT_EQ(Owned().Equiped(), "b");  // worn again
    EXPECT_EQ(Owned().Unlocked(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 0}));
}

TEST_F(SkinsTest, ProgressCarriesOverARestart) {
    for (int win = 1; win <= 3; ++win)
        Unlocker()->IncrementProgress(1);
    StartApp();
    // Three points were stored before the restart, so the fourth goes from 3/5 to 4/5. Starting
    // over would give 0 and 0.2.
    const SkinUnlockProgress fourth = Unlocker()->IncrementProgress(1);
    EXPECT_FLOAT_EQ(fourth.oldProgress, 0.6f);
    EXPECT_FLOAT_EQ(fourth.progress, 0.8f);
}

// The player record is the caller's to save; the progress file is written at once.
// The player record is saved with the skin before the progress moves past it, so no kill
// between the two saves loses the skin.
TEST_F(SkinsTest, AnUnlockSavesThePlayerRecordWithTheSkin) {
    // At four points of five, the next single point completes b.
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["b","c"],"progress":4})");
    Unlocker()->IncrementProgress(1);
    EXPECT_EQ(Owned().Equiped(), "b");
    // The test never calls Save, so whatever the new world finds was saved by the unlock itself.
    StartApp();
    EXPECT_EQ(Owned().Equiped(), "b");
    // Skin a is absent because UnlockDefault was not called here.
    EXPECT_EQ(Owned().Unlocked(), std::vector<std::string>{"b"});
}

TEST_F(SkinsTest, PointsBeyondWhatIsMissingAreCapped) {
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["b","c"],"progress":3})");
    // Only 2 of the 12 points are needed to go from 3 to 5. The other 10 are dropped and do not
    // count towards c.
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(12);
    EXPECT_FLOAT_EQ(r.oldProgress, 0.6f);
    EXPECT_EQ(r.progress, 1.0f);
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 0}));  // one skin, not two
}

TEST_F(SkinsTest, TheLargestAmountIsCappedNotWrappedRound) {
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["b","c"],"progress":3})");
    // Adding 3 to the largest int would overflow, so the amount has to be limited to the two
    // points missing without forming that sum as an int.
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(r.oldProgress, 0.6f);
    EXPECT_EQ(r.progress, 1.0f);
    EXPECT_EQ(Owned().Equiped(), "b");
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 0}));
}

// Quitting, the player record is gone: the skin is not taken off the list without being owned.
TEST_F(SkinsTest, WithoutAPlayerRecordTheEarnedSkinStaysInTheListForTheNextWin) {
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["b","c"],"progress":4})");
    // Loaded first and held, so that the unlocker can be called after the player record is gone.
    std::shared_ptr<SkinsUnlocker> unlocker = Unlocker();
    UserPreferences* preferences = UserPreferences::instance();
    ASSERT_NE(preferences, nullptr);
    world->Destroy(preferences->gameObject());
    // The step lets the destruction take effect, and the assertion after it makes sure that the
    // rest really runs without a record.
    world->Step(1.0 / 60.0);
    ASSERT_EQ(UserPreferences::instance(), nullptr);
    engine::log::Capture capture;
    const SkinUnlockProgress r = unlocker->IncrementProgress(1);
    EXPECT_EQ(r.skin->ID(), "b");
    // The points stay at the full 5 and b stays first in the list, so nothing earned is lost while
    // there is no record to put it in.
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 5}));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "b"), 1u);
    // Next run, with a record again: the next win unlocks it.
    StartApp();
    // The bar is already full, so this win has no points to add, but it completes the unlock that
    // was put off.
    const SkinUnlockProgress next = Unlocker()->IncrementProgress(1);
    EXPECT_EQ(next.skin->ID(), "b");
    EXPECT_EQ(next.progress, 1.0f);
    EXPECT_EQ(Owned().Equiped(), "b");
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 0}));
}

TEST_F(SkinsTest, StoredPointsOutsideTheRangeAreBroughtBackIntoIt) {
    // 40 points against a goal of 5 count as 5, so the bar starts at 1 rather than 8 and this win
    // unlocks b.
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["b","c"],"progress":40})");
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_EQ(r.oldProgress, 1.0f);
    EXPECT_EQ(r.progress, 1.0f);
}

TEST_F(SkinsTest, SkinsAddedToTheLibraryLaterNeverEnterAStoredOrder) {
    // The first win writes the order b, c to the file. From then on the stored order is used, even
    // after d joins the library.
    Unlocker()->IncrementProgress(1);
    WriteSkin("d", false);
    WriteLibrary({"a", "b", "c", "d"});
    StartApp();
    Unlocker()->IncrementProgress(1);
    EXPECT_EQ(Stored().skinsOrder, (std::vector<std::string>{"b", "c"}));
}

TEST_F(SkinsTest, SkinsAnUpdateRemovedAreSkipped) {
    // The skin in progress is the first in "skins". With it gone from the library, it leaves both
    // lists, its 3 points are dropped, and the new point is the first towards c.
    StoreProgress(R"({"skinsOrder":["b","gone","c"],"skins":["gone","c"],"progress":3})");
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_EQ(r.skin->ID(), "c");
    EXPECT_FLOAT_EQ(r.oldProgress, 0.0f);  // the points were towards the removed skin
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"c"}, 1}));
}

// Anyone can write a valid progress file: one naming a great many skins, unknown or repeated,
// is read down to the skins the library has, and one over the byte limit is damaged.
TEST_F(SkinsTest, ACraftedRecordIsBoundedByTheLibraryAndTheFileByItsByteLimit) {
    std::string names;
    // Each unknown name is followed by another "c", so the lists hold 40,001 entries but only two
    // known skins. The first c counts and the later ones are dropped, which puts c ahead of b.
    for (int i = 0; i < 20000; ++i)
        names += "\"nobody" + std::to_string(i) + "\",\"c\",";
    // Raises the limit so that this long file is read and its content, not its size, is what gets
    // tested.
    WriteAsset("unlocker.json", R"({"type": "SkinsUnlocker", "skinsLibrary": "library.json", )"
                                R"("unlockPoints": 5, "maxFileBytes": 16777216})");
    StoreProgress(R"({"skinsOrder":[)" + names + R"("b"],"skins":[)" + names +
                  R"("b"],"progress":3})");
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_EQ(r.skin->ID(), "c");
    EXPECT_FLOAT_EQ(r.oldProgress, 0.0f);  // the points were towards an unknown skin
    EXPECT_EQ(Stored(), (Progress{{"c", "b"}, {"c", "b"}, 1}));

    WriteAsset("unlocker.json", R"({"type": "SkinsUnlocker", "skinsLibrary": "library.json", )"
                                R"("unlockPoints": 5, "maxFileBytes": 100})");
    // The JSON is valid and its skins are known; the padding alone carries the file past 100
    // bytes.
    StoreProgress(R"({"skinsOrder":["b","c"],"skins":["c"],"progress":3,"padding":")" +
                  std::string(100, 'x') + "\"}");
    // Makes the new limit count, since the unlocker already loaded keeps the old one.
    StartApp();
    engine::log::Capture log;
    Unlocker()->IncrementProgress(1);
    EXPECT_EQ(log.Count(Level::Error, "larger than the limit of 100 bytes"), 1u);
    EXPECT_TRUE(std::filesystem::exists(data / "su.dat.damaged"));
    // The oversized file had 3 points and only c remaining. The fresh record starts from the
    // library's list and holds just this win.
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 1}));
}

TEST_F(SkinsTest, NothingToEarnChangesAndWritesNothing) {
    // Rewritten before anything is loaded, so no restart is needed. Only the default skin is left,
    // and a default is not earned.
    WriteLibrary({"a"});
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_FALSE(r.skin);
    EXPECT_EQ(r.oldProgress, 0.0f);
    EXPECT_EQ(r.progress, 0.0f);
    EXPECT_FALSE(std::filesystem::exists(data / "su.dat"));
}

TEST_F(SkinsTest, ADamagedProgressFileStartsAFreshRecordAndIsKept) {
    // Sound base64 of a sound record, but under the other key, so the failure comes from
    // decrypting.
    const std::string damaged =
        DES::EncryptToBase64(R"({"progress":2})", progress_test::kRecordKey);
    WriteText(data / "su.dat", damaged);
    engine::log::Capture log;
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_EQ(r.skin->ID(), "b");
    EXPECT_FLOAT_EQ(r.progress, 0.2f);
    EXPECT_EQ(log.Count(Level::Error, "su.dat"), 1u);
    EXPECT_EQ(ReadText(data / "su.dat.damaged"), damaged);
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 1}));
}

TEST_F(SkinsTest, AStoredRecordLackingKeysIsCompletedFromTheLibrary) {
    // The missing lists are filled from the library while the stored points are kept: 2/5 is 0.4
    // before the win and 3 points are stored after it.
    StoreProgress(R"({"progress":2})");
    const SkinUnlockProgress r = Unlocker()->IncrementProgress(1);
    EXPECT_FLOAT_EQ(r.oldProgress, 0.4f);
    EXPECT_EQ(Stored(), (Progress{{"b", "c"}, {"b", "c"}, 3}));
}

// The assets the game ships.
class ShippedSkinsTest : public progress_test::ProgressTest {
protected:
    // Replaces the base fixture's world with one over the shipped assets. A test here must not
    // call StartApp, which would go back to the test's own assets folder and set the keys by hand.
    ShippedSkinsTest() {
        world = std::make_unique<engine::World>(
            registry, engine::Project{}, engine::WorldOptions{.assetsRoot = SPRINGSHOT_ASSETS});
    }
};

TEST_F(ShippedSkinsTest, LibraryHasTwoDefaultSkinsAndAtLeastEightToEarnEachWithItsOwnLook) {
    auto library = LoadAsset<SkinsLibrary>("skins/skins_library.json");
    int defaults = 0, earned = 0;
    std::set<std::string> ids;
    // The sets hold addresses, so two skins that share one asset count once and the size checks at
    // the end fail.
    std::set<const Material*> materials;
    std::set<const Sprite*> icons;
    for (const auto& skin : library->Skins()) {
        // A null skin has to end the test here, as the lines below use it unchecked.
        ASSERT_TRUE(skin);
        (skin->IsDefault() ? defaults : earned)++;
        ids.insert(skin->ID());
        ASSERT_TRUE(skin->Material()) << skin->ID();
        ASSERT_TRUE(skin->Icon()) << skin->ID();
        materials.insert(skin->Material().get());
        icons.insert(skin->Icon().get());
        // Looks for the picture on disk, because the icon asset holds only a path relative to the
        // assets folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(SPRINGSHOT_ASSETS) /
                                                     skin->Icon()->texture))
            << skin->ID();
    }
    EXPECT_EQ(defaults, 2);
    EXPECT_GE(earned, 8);
    EXPECT_EQ(ids.size(), library->Skins().size());
    EXPECT_EQ(materials.size(), library->Skins().size());
    EXPECT_EQ(icons.size(), library->Skins().size());
}

TEST_F(ShippedSkinsTest, UnlockerEarnsFromTheShippedLibraryEveryFivePoints) {
    auto unlocker = LoadAsset<SkinsUnlocker>("skins/skins_unlocker.json");
    EXPECT_EQ(unlocker->unlockPoints, 5);
    // Compares pointers: the unlocker must hold the very library that the world hands out, not an
    // equal copy.
    EXPECT_EQ(unlocker->skinsLibrary, LoadAsset<SkinsLibrary>("skins/skins_library.json"));
}

// Files saved by earlier releases stay readable only while the keys stay the same.
TEST_F(ShippedSkinsTest, ReleaseSettingsKeepTheSaveKeys) {
    auto release = LoadAsset<ReleaseSettings>(ReleaseSettings::kPath);
    EXPECT_EQ(release->encryptedFileKey, progress_test::kFileKey);
    EXPECT_EQ(release->userPreferencesKey, progress_test::kRecordKey);
    // This world was built without the fixture's keys, so the values checked below can only have
    // been put there by Configure.
    ASSERT_TRUE(ProgressSettings::Configure(*world, data));
    EXPECT_EQ(ProgressSettings::Of(*world).encryptedFileKey, progress_test::kFileKey);
    EXPECT_EQ(ProgressSettings::Of(*world).persistentDataPath, data);
}

}  // namespace
