// Kills at random moments of the saves a win and a click make: a skin unlocked (the player
// record and the skin progress, written one after the other) and a house advert watched. A child
// process does the same thing in a loop from what the files hold and is killed; every file must
// then read whole, and nothing the child had finished may be lost.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/asset_database.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "game/houseads/register_houseads_types.hpp"
#include "game/houseads/watched_ads_serializer.hpp"
#include "game/progress/des.hpp"
#include "game/progress/encrypted_file.hpp"
#include "game/progress/progress_settings.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/register_progress_types.hpp"
#include "game/progress/save_file.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/user_preferences.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileKey = "Pq4tWz8e";
constexpr const char* kRecordKey = "Hv7nRx2c";

// Runs `work` in a child until it is killed, `kills` times, each kill at a random moment after
// the child said (by calling `ready`) that its first step is down; `check` reads the files after
// each kill.
void KillDuring(int kills, const std::function<void(const std::function<void()>& ready)>& work,
                const std::function<void(int kill)>& check) {
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    for (int kill = 0; kill < kills; ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            work([&] {
                if (::write(pipe[1], "s", 1) != 1) ::_exit(4);
            });
            ::_exit(3);  // the work never ends by itself
        }
        ::close(pipe[1]);
        char c = 0;
        const bool started = ::read(pipe[0], &c, 1) == 1;
        ::close(pipe[0]);
        if (started) ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the child ended before its first step, status " << status;
        check(kill);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

class KillTest : public ::testing::Test {
protected:
    KillTest() {
        engine::RegisterCoreTypes(registry_);
        RegisterProgressTypes(registry_);
        RegisterHouseadsTypes(registry_);
        data_ = scratch_.path() / "data";
        assets_ = scratch_.path() / "assets";
        fs::create_directories(data_);
        scratch_.Write("assets/settings/release.json",
                       std::string(R"({"type": "ReleaseSettings", "encryptedFileKey": ")") +
                           kFileKey + R"(", "userPreferencesKey": ")" + kRecordKey + "\"}");
    }
    // A start of the game over the same folders.
    void Start() {
        world_.reset();
        world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                                 engine::WorldOptions{.assetsRoot = assets_});
        ASSERT_TRUE(ProgressSettings::Configure(*world_, data_));
        engine::Device::Of(*world_).SetPersistentDataPath(data_);
    }

    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"kill"};
    fs::path data_, assets_;
    std::unique_ptr<engine::World> world_;
};

// Every win unlocks the next of many skins. After each kill both files read whole, the progress
// never goes back, and every skin the progress has moved past is owned by the player record.
TEST_F(KillTest, KillsDuringSkinUnlocksLoseNoSkinAndLeaveWholeFiles) {
    constexpr int kSkins = 1000;
    std::string list;
    for (int i = 0; i < kSkins; ++i) {
        const std::string id = "s" + std::to_string(i);
        scratch_.Write("assets/skins/" + id + ".json",
                       R"({"type": "SkinData", "id": ")" + id + R"(", "isDefault": false})");
        list += (i ? ", \"skins/" : "\"skins/") + id + ".json\"";
    }
    scratch_.Write("assets/library.json", R"({"type": "SkinsLibrary", "skins": [)" + list + "]}");
    scratch_.Write("assets/unlocker.json", R"({"type": "SkinsUnlocker", )"
                                           R"("skinsLibrary": "library.json", "unlockPoints": 1})");
    Start();
    // Loaded here, so that each child only reads the saves.
    world_->assets().Load<SkinsUnlocker>("unlocker.json");

    size_t passed = 0;
    KillDuring(
        250,
        [&](const std::function<void()>& ready) {
            UserPreferences::instance()->Load();
            auto unlocker = world_->assets().Load<SkinsUnlocker>("unlocker.json");
            for (bool first = true;; first = false) {
                // As a win does: the points, then the level reached.
                unlocker->IncrementProgress(1);
                UserPreferences::instance()->Save();
                if (first) ready();
            }
        },
        [&](int kill) {
            SCOPED_TRACE("after kill " + std::to_string(kill));
            SkinsUnlocker::UnlockProgressData progress;
            PlayerData record;
            try {
                progress = RecordJson::Read<SkinsUnlocker::UnlockProgressData>(
                    DES::DecryptFromBase64(SaveFile::ReadAll(data_ / "su.dat"), kFileKey));
                record = UserPreferences::Decode(SaveFile::ReadAll(data_ / "userPreferences.dat"),
                                                 kRecordKey);
            } catch (const std::exception& e) {
                FAIL() << "a save does not read whole: " << e.what();
            }
            ASSERT_EQ(progress.skinsOrder.size(), static_cast<size_t>(kSkins));
            const size_t now = progress.skinsOrder.size() - progress.skins.size();
            ASSERT_GT(now, passed) << "the progress went back or the child unlocked nothing";
            passed = now;
            const std::vector<std::string>& owned = record.skinsManager.Unlocked();
            for (size_t i = 0; i < now; ++i) {
                ASSERT_NE(std::find(owned.begin(), owned.end(), progress.skinsOrder[i]),
                          owned.end())
                    << progress.skinsOrder[i] << " was passed but is not owned";
            }
        });
    EXPECT_LT(passed, static_cast<size_t>(kSkins)) << "a second pass began: too few skins";
}

// Every click adds the next name to the watched adverts. After each kill the file reads whole
// and holds every name the child had finished writing.
TEST_F(KillTest, KillsDuringWatchedAdvertWritesLeaveTheWholeListSoFar) {
    size_t names = 0;
    KillDuring(
        250,
        [&](const std::function<void()>& ready) {
            Start();
            auto* store = world_->CreateGameObject("Store")->AddComponent<WatchedAdsSerializer>();
            for (size_t n = store->visitedAds.listOfVisitedAds.size();; ++n) {
                store->AddSeenAd("advert_" + std::to_string(n));
                if (n == names) ready();
            }
        },
        [&](int kill) {
            SCOPED_TRACE("after kill " + std::to_string(kill));
            VisitedAds ads;
            try {
                ads = WatchedAdsSerializer::Read(SaveFile::ReadAll(data_ / "seenads.dat"),
                                                 "seenads.dat");
            } catch (const std::exception& e) {
                FAIL() << "the list does not read whole: " << e.what();
            }
            ASSERT_GT(ads.listOfVisitedAds.size(), names) << "names were lost";
            for (size_t i = 0; i < ads.listOfVisitedAds.size(); ++i)
                ASSERT_EQ(ads.listOfVisitedAds[i], "advert_" + std::to_string(i));
            names = ads.listOfVisitedAds.size();
            ASSERT_FALSE(fs::exists(data_ / "seenads.dat.damaged"));
        });
}

}  // namespace
