// The project's own corpora of hostile files (corpus/json, corpus/pictures) through every
// loader of the game: what is not JSON, or not a whole picture within the limits, is refused by
// each with one error line naming the file, and nothing crashes. Edge cases that are JSON are
// read, or refused with one line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/replay_file.hpp"
#include "engine/core/asset_database.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/render/image.hpp"
#include "game/houseads/ad_json.hpp"
#include "game/houseads/watched_ads_serializer.hpp"
#include "game/progress/des.hpp"
#include "game/progress/record_json.hpp"
#include "game/progress/skins_unlocker.hpp"
#include "game/progress/user_preferences.hpp"
#include "support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::log::Level;

std::vector<fs::path> Corpus(const std::string& kind, const std::string& prefix = "") {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(SPRINGSHOT_HOSTILE_CORPUS) / kind)) {
        if (e.path().filename().string().rfind(prefix, 0) == 0) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What one loader made of a file: "" when it read it, else the reason it gave.
struct Loader {
    const char* name;
    // The file name the loader is told, which its reason must name ("" when it names none).
    std::string shownAs;
    std::function<std::string(const std::string& text)> load;
};

std::string Refusal(const std::function<void()>& load) {
    try {
        load();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class HostileJson : public ::testing::Test {
protected:
    HostileJson() { engine::RegisterCoreTypes(registry_); }

    std::vector<Loader> Loaders() {
        const fs::path root = scratch_.path();
        return {
            {"scene", "scenes/hostile.json",
             [this, root](const std::string& text) {
                 scratch_.Write("scenes/hostile.json", text);
                 engine::World world(registry_, engine::Project{},
                                     engine::WorldOptions{.assetsRoot = root});
                 return world.LoadScene("scenes/hostile.json").message();
             }},
            {"asset", "things/hostile.json",
             [this, root](const std::string& text) {
                 scratch_.Write("things/hostile.json", text);
                 engine::World world(registry_, engine::Project{},
                                     engine::WorldOptions{.assetsRoot = root});
                 return Refusal([&] { world.assets().Load("things/hostile.json"); });
             }},
            {"project", "project.json",
             [this, root](const std::string& text) {
                 scratch_.Write("project.json", text);
                 return Refusal([&] { engine::Project::Load(root / "project.json"); });
             }},
            {"player record", "",
             [](const std::string& text) {
                 return Refusal(
                     [&] { UserPreferences::Decode(DES::EncryptToBase64(text, kKey), kKey); });
             }},
            {"skin progress", "",
             [](const std::string& text) {
                 return Refusal([&] { RecordJson::Read<SkinsUnlocker::UnlockProgressData>(text); });
             }},
            {"house advert", "advert.json",
             [](const std::string& text) {
                 return Refusal([&] { AdJson::Read(text, "advert.json"); });
             }},
            {"watched adverts", "seenads.dat",
             [](const std::string& text) {
                 return Refusal([&] { WatchedAdsSerializer::Read(text, "seenads.dat"); });
             }},
            {"replay", "run.jsonl",
             [](const std::string& text) {
                 std::string error;
                 return app::ReplayFile::Parse(text, "run.jsonl", error) ? std::string() : error;
             }},
        };
    }

    // The reason as the log writes it: one line, no control bytes, naming the file.
    static void ExpectOneLine(const std::string& reason, const std::string& shownAs,
                              const std::string& what) {
        engine::log::Capture log;
        engine::log::Error("{}", reason);
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string line = log.entries()[0].text;
        EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << what << ": " << line;
        EXPECT_THAT(line, ::testing::HasSubstr(shownAs)) << what;
    }

    static constexpr const char* kKey = "Hv7nRx2c";
    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"hostile"};
};

TEST_F(HostileJson, TextThatIsNotJsonIsRefusedByEveryLoaderWithOneLine) {
    const std::vector<fs::path> files = Corpus("json", "n_");
    ASSERT_GE(files.size(), 30u);
    for (const fs::path& file : files) {
        const std::string text = Bytes(file);
        EXPECT_THROW(engine::ParseJson(text), engine::JsonError) << file.filename();
        for (const Loader& loader : Loaders()) {
            const std::string what = file.filename().string() + " as " + loader.name;
            const std::string reason = loader.load(text);
            EXPECT_FALSE(reason.empty()) << what << " was read";
            ExpectOneLine(reason, loader.shownAs, what);
        }
    }
}

TEST_F(HostileJson, JsonEdgeCasesAreReadOrRefusedWithOneLine) {
    const std::vector<fs::path> files = Corpus("json", "y_");
    ASSERT_GE(files.size(), 15u);
    for (const fs::path& file : files) {
        const std::string text = Bytes(file);
        EXPECT_NO_THROW(engine::ParseJson(text)) << file.filename();
        for (const Loader& loader : Loaders()) {
            const std::string what = file.filename().string() + " as " + loader.name;
            if (const std::string reason = loader.load(text); !reason.empty())
                ExpectOneLine(reason, loader.shownAs, what);
        }
    }
}

// Counters below zero are not the game's: the record is refused (and so kept aside as damaged).
TEST_F(HostileJson, APlayerRecordWithNegativeCountersIsRefused) {
    const std::string text =
        Bytes(fs::path(SPRINGSHOT_HOSTILE_CORPUS) / "json" / "y_number_negative_counters.json");
    EXPECT_THAT(Refusal([&] { UserPreferences::Decode(DES::EncryptToBase64(text, kKey), kKey); }),
                ::testing::HasSubstr("/levelId: -1 is below 0"));
}

// The loaders of pictures the game shows: textures and icons from the assets folder, and house
// adverts from the network, which are decoded from memory.
TEST(HostilePictures, ADamagedOrHugePictureIsRefusedWithOneLineNamingIt) {
    const std::vector<fs::path> files = Corpus("pictures");
    ASSERT_GE(files.size(), 10u);
    const engine::PictureLimits limits;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        EXPECT_TRUE(engine::Image::Load(file, limits, error).empty());
        EXPECT_THAT(error, ::testing::StartsWith(file.string() + ": "));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;

        const std::string bytes = Bytes(file);
        std::string fromNetwork;
        EXPECT_TRUE(engine::Image::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size(), limits.maxPixels, fromNetwork)
                        .empty());
        EXPECT_FALSE(fromNetwork.empty());
        EXPECT_EQ(fromNetwork.find('\n'), std::string::npos) << fromNetwork;
    }
}

// The whole pictures the damaged ones were made from load, so the refusals above are the
// damage's and not the loader's.
TEST(HostilePictures, TheWholePicturesTheyWereMadeFromLoad) {
    for (const char* name : {"rgba.png", "grey.png", "rgb.jpg", "rgb.bmp", "one.gif"}) {
        std::string error;
        const engine::Image img = engine::Image::Load(fs::path(SPRINGSHOT_PICTURE_SEEDS) / name,
                                                      engine::PictureLimits{}, error);
        EXPECT_FALSE(img.empty()) << name << ": " << error;
    }
}

}  // namespace
