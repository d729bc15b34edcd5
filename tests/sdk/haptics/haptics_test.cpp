// The haptics stand-in: what each device profile can do, and the record of what was played.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "sdk/haptics/haptics.hpp"

namespace {

using sdk::haptics::Haptics;
using sdk::haptics::Played;
using sdk::haptics::Preset;

// The two abilities are listed separately because a device may have one without the other, as a
// later test sets up by hand.
struct DeviceCase {
    std::string name;
    bool presets;
    bool vibration;
};

class DeviceSettings : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceSettings, FollowTheProfileName) {
    const auto s = sdk::haptics::SettingsForDevice(GetParam().name);
    EXPECT_EQ(s.presetsSupported, GetParam().presets);
    EXPECT_EQ(s.canVibrate, GetParam().vibration);
}

// Names are matched exactly, including case: `Android` gets the same as an empty name, a device
// that can do neither. An unknown profile is therefore treated like the desktop.
INSTANTIATE_TEST_SUITE_P(Profiles, DeviceSettings,
                         ::testing::Values(DeviceCase{"desktop", false, false},
                                           DeviceCase{"android", true, true},
                                           DeviceCase{"ios", true, true},
                                           DeviceCase{"", false, false},
                                           DeviceCase{"Android", false, false}));

// The world is built without choosing a device, so a test that wants a phone must call Configure
// before it plays anything.
class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        engine::RegisterCoreTypes(registry);
        world = std::make_unique<engine::World>(registry, engine::Project{});
    }
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
};

TEST_F(HapticsTest, AFreshWorldIsADesktopThatOnlyRecords) {
    Haptics& h = Haptics::Of(*world);
    EXPECT_FALSE(h.IsSupported());
    EXPECT_TRUE(h.played().empty());
    h.Play(Preset::HeavyImpact);
    h.Vibrate();
    // Both calls are recorded although nothing could be felt, which lets a test on a desktop check
    // what the game asked for. The vibration entry names no preset and leaves that field at its
    // default.
    const std::vector<Played> expected{
        {.kind = Played::Kind::Preset, .preset = Preset::HeavyImpact, .felt = false},
        {.kind = Played::Kind::Vibration, .felt = false}};
    EXPECT_EQ(h.played(), expected);
}

TEST_F(HapticsTest, APhoneFeelsWhatItPlaysAndTheRecordKeepsTheOrder) {
    Haptics& h = Haptics::Of(*world);
    // The device is changed on the world's existing object, so the same reference `h` sees the new
    // abilities.
    h.Configure(sdk::haptics::SettingsForDevice("ios"));
    EXPECT_TRUE(h.IsSupported());
    h.Play(Preset::MediumImpact);
    h.Vibrate();
    h.Play(Preset::Selection);
    // Stops the test when entries are missing, since the lines below index the record up to 2.
    ASSERT_EQ(h.played().size(), 3u);
    EXPECT_EQ(h.played()[0].preset, Preset::MediumImpact);
    EXPECT_EQ(h.played()[1].kind, Played::Kind::Vibration);
    EXPECT_EQ(h.played()[2].preset, Preset::Selection);
    for (const Played& p : h.played())
        EXPECT_TRUE(p.felt);
    h.ClearRecord();
    EXPECT_TRUE(h.played().empty());
    EXPECT_TRUE(h.IsSupported()) << "clearing the record keeps the device";
}

TEST_F(HapticsTest, APhoneWithoutPresetsStillVibrates) {
    Haptics& h = Haptics::Of(*world);
    // Neither phone profile gives this mix, so the settings are written out. The preset must be
    // marked as not felt while the vibration is, which shows that each entry follows its own flag.
    h.Configure({.presetsSupported = false, .canVibrate = true});
    h.Play(Preset::LightImpact);
    h.Vibrate();
    ASSERT_EQ(h.played().size(), 2u);
    EXPECT_FALSE(h.played()[0].felt) << "a preset the device lacks is not replaced";
    EXPECT_TRUE(h.played()[1].felt);
}

TEST_F(HapticsTest, EachWorldHasItsOwnDevice) {
    Haptics::Of(*world).Configure(sdk::haptics::SettingsForDevice("android"));
    Haptics::Of(*world).Vibrate();
    // Made from the same registry after the first world was configured and used, so a device or
    // record shared between worlds would show up here.
    engine::World other(registry, engine::Project{});
    EXPECT_FALSE(Haptics::Of(other).IsSupported());
    EXPECT_TRUE(Haptics::Of(other).played().empty());
}

TEST(PresetNames, EveryPresetHasItsOwnName) {
    std::set<std::string_view> names;
    // Walks the enum by number, which relies on the presets running from 0 without gaps and
    // SoftImpact being the last. A preset added after it would not be checked until this bound is
    // moved.
    for (int i = 0; i <= static_cast<int>(Preset::SoftImpact); ++i) {
        const auto name = sdk::haptics::PresetName(static_cast<Preset>(i));
        EXPECT_NE(name, "Unknown");
        names.insert(name);
    }
    // The set drops repeats, so two presets with one name would leave it an entry short.
    EXPECT_EQ(names.size(), static_cast<size_t>(Preset::SoftImpact) + 1);
}

}  // namespace
