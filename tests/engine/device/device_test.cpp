// Device services: which links open and what a desktop opens for a store link, the language of a
// locale, profiles, the frame limiter's schedule and reachability.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/device/device.hpp"
#include "engine/device/frame_limiter.hpp"
#include "engine/device/screen.hpp"
#include "support/scratch_folder.hpp"

namespace {

using namespace std::chrono_literals;

// A link needs a known scheme in full, in upper or lower case, then a host that is not empty, with
// no space or line break anywhere.
TEST(LinkOpener, OpensOnlyWebAndStoreLinks) {
    // Several refused cases are one step away from an accepted one: a letter more in the scheme, a
    // dash before it, a third slash that leaves the host empty, or a space in the middle.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/page?a=1", true},
        {"market://details?id=com.kestrune.springshot", true},
        {"MARKET://details?id=x", true},
        {"itms-apps://apps.apple.com/app/id1234567890", true},
        {"market://", false},
        {"market:///details", false},
        {"itms-apps://", false},
        {"market://details?id=a b", false},
        {"itms-apps://apps.apple.com/\n--help", false},
        {"itms-appss://apps.apple.com/app/id1", false},
        {"intent://details#Intent;end", false},
        {"HTTP://example.com", true},
        {"http://x", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(engine::IsOpenableLink(url), ok) << url;
}

// A desktop has no app store: a store link opens the store's web page of the same app.
TEST(LinkOpener, StoreLinksHaveTheStoresWebPage) {
    // An empty result means that there is no store page to open: either the link is an ordinary
    // web link, or it is one that would be refused anyway.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"market://details?id=com.kestrune.springshot",
         "https://play.google.com/store/apps/details?id=com.kestrune.springshot"},
        {"itms-apps://apps.apple.com/app/id1234567890", "https://apps.apple.com/app/id1234567890"},
        {"https://example.com", std::nullopt},
        {"market://", std::nullopt},
        {"ftp://example.com", std::nullopt},
    };
    for (const auto& [url, page] : cases)
        EXPECT_EQ(engine::StoreWebPage(url), page) << url;
}

// The desktop's opener is started without a shell with the link as its one argument: the store's
// web page for a store link, the link itself otherwise.
TEST(LinkOpener, TheDesktopOpenerGetsTheStoresWebPage) {
    testsupport::ScratchFolder dir("links");
    const std::filesystem::path opener = dir.path() / "opener";
    const std::filesystem::path seen = dir.path() / "seen.txt";
    // The script writes the number of its arguments and then the first one, so a line beginning
    // "1:" proves that the link came as a single argument. It appends because it is started twice.
    // The stream is a temporary, closed at the end of this statement, so the script is complete
    // before it is run.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" << seen.string() << "'\n";
    // A newly written file is not executable, and the opener is started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    engine::SystemLinkOpener system(opener.string());
    // The semicolon, ${IFS} and $(id) all mean something to a shell. The links must arrive letter
    // for letter, which they would not if a shell had read them.
    ASSERT_TRUE(system.Open("market://details?id=com.x;touch${IFS}/tmp/no"));
    ASSERT_TRUE(system.Open("https://example.com/$(id)"));
    std::string text;
    // The opener runs on its own; its lines come within a generous bound.
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
        text = testsupport::Read(seen);
        // Two line ends mean that both runs have written. The two may finish in either order, so
        // the checks below search the text and do not compare it as a whole.
        if (std::count(text.begin(), text.end(), '\n') >= 2) break;
    }
    EXPECT_NE(
        text.find("1:https://play.google.com/store/apps/details?id=com.x;touch${IFS}/tmp/no\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("1:https://example.com/$(id)\n"), std::string::npos) << text;
}

TEST(LinkOpener, RefusedLinksAreLoggedAndNeverLaunched) {
    // Applies the same rule as the real opener but keeps accepted links in a list and starts
    // nothing.
    engine::RecordingLinkOpener opener;
    engine::log::Capture capture;
    EXPECT_TRUE(opener.Open("https://example.com/a"));
    EXPECT_FALSE(opener.Open("mailto:someone@example.com"));
    ASSERT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(opener.opened()[0], "https://example.com/a");
    // The warning has to contain the refused link, so the log shows which one it was.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "mailto:someone@example.com"), 1u);
}

TEST(LinkOpener, AMissingOpenerProgramIsAnErrorNotACrash) {
    engine::SystemLinkOpener opener("springshot-no-such-opener");
    engine::log::Capture capture;
    // The link itself is fine; what fails is starting the program, so Open returns false and logs
    // an error, not the warning of a refused link.
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "springshot-no-such-opener"), 1u);
}

TEST(SystemLanguage, LocalesNameTheirLanguage) {
    // The part before the first _, - , . or @ decides, in upper or lower case; country and
    // encoding play no part. "C", an empty code and a code that is not known all give Unknown.
    const std::pair<const char*, engine::SystemLanguage> cases[] = {
        {"ru_RU.UTF-8", engine::SystemLanguage::Russian},
        {"en", engine::SystemLanguage::English},
        {"pt-BR", engine::SystemLanguage::Portuguese},
        {"DE", engine::SystemLanguage::German},
        {"uk_UA@euro", engine::SystemLanguage::Ukrainian},
        {"nb_NO", engine::SystemLanguage::Norwegian},
        {"C", engine::SystemLanguage::Unknown},
        {"", engine::SystemLanguage::Unknown},
        {"xx", engine::SystemLanguage::Unknown},
        {"es_MX", engine::SystemLanguage::Spanish},
        {"fr_CA.UTF-8", engine::SystemLanguage::French},
        {"pl_PL", engine::SystemLanguage::Polish},
        {"tr-TR", engine::SystemLanguage::Turkish},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(engine::LanguageFromCode(code), language) << code;
    EXPECT_EQ(engine::LanguageName(engine::SystemLanguage::SerboCroatian), "SerboCroatian");
}

// The desktop's locale settings as SDL reads them: LANG, then the list in LANGUAGE.
TEST(SystemLanguage, TheSystemsPreferredLocaleNamesTheLanguage) {
    // The environment belongs to the whole process, so all four variables are saved first and put
    // back at the end.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        // Copies the text, as the pointer from getenv may not outlive a later setenv. A variable
        // that was not set is kept apart from an empty one, so it can be unset again.
        saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
    struct Case {
        const char* language;  // LANGUAGE, a list of preferences
        const char* lang;      // LANG
        engine::SystemLanguage expected;
    };
    const Case cases[] = {
        {"", "tr_TR.UTF-8", engine::SystemLanguage::Turkish},
        {"pl_PL:en_GB", "de_DE.UTF-8", engine::SystemLanguage::German},  // LANG first
        {"pl_PL:en_GB", "C", engine::SystemLanguage::Polish},  // a locale naming no language
        {"", "C", engine::SystemLanguage::English},            // nothing said: English
    };
    // The checks are EXPECT and not ASSERT for a reason that matters to any change here: an ASSERT
    // that fails leaves the function at once and would skip the restoring below.
    for (const Case& c : cases) {
        // Clears all four before each case, or the machine's own LC_ALL or the previous case's
        // LANGUAGE would decide the result.
        for (const char* n : names)
            unsetenv(n);
        // An empty entry leaves the variable unset, which is not the same as setting it to an
        // empty text.
        if (*c.language) setenv("LANGUAGE", c.language, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(engine::DetectSystemLanguage(), c.expected) << c.language << " " << c.lang;
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

TEST(DeviceProfile, NamedProfilesSetPlatformAndScreen) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::World world(registry, engine::Project{});
    engine::Device& device = engine::Device::Of(world);
    EXPECT_EQ(device.platform(), engine::RuntimePlatform::LinuxPlayer);
    // Named gives an empty result for a name it does not know, as "windows" shows below, so it may
    // be dereferenced directly only for a known name.
    device.ApplyProfile(world, *engine::DeviceProfile::Named("android"));
    EXPECT_EQ(device.platform(), engine::RuntimePlatform::Android);
    EXPECT_TRUE(device.profile().hasBackKey);
    // Applying a profile to the device also resizes the screen of the same world.
    EXPECT_EQ(engine::Screen::Of(world).width(), 1080);
    EXPECT_EQ(engine::Screen::Of(world).height(), 1920);
    EXPECT_EQ(engine::DeviceProfile::Named("ios")->platform, engine::RuntimePlatform::IPhonePlayer);
    EXPECT_FALSE(engine::DeviceProfile::Named("windows"));
    engine::Screen::Of(world).SetSize(0, -5);
    // A size below 1 is raised to 1, so the width never becomes 0.
    EXPECT_EQ(engine::Screen::Of(world).width(), 1);
}

TEST(DeviceSettings, ReachabilityAndLanguageCanBeFixed) {
    engine::Registry registry;
    engine::RegisterCoreTypes(registry);
    engine::World world(registry, engine::Project{});
    engine::Device& device = engine::Device::Of(world);
    // Replaces the real state of the network, so the test gives the same result on a machine with
    // or without a connection.
    device.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(device.internetReachability(), engine::NetworkReachability::NotReachable);
    device.SetReachabilityOverride(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(device.internetReachability(),
              engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    device.SetSystemLanguage(engine::SystemLanguage::Russian);
    EXPECT_EQ(device.systemLanguage(), engine::SystemLanguage::Russian);
    device.SetVSyncCount(-3);
    // A negative count is stored as 0.
    EXPECT_EQ(device.vSyncCount(), 0);
    auto recorder = std::make_shared<engine::RecordingLinkOpener>();
    // The test keeps its own shared pointer to the opener, so it can look at the recorded links
    // after the device has used it.
    device.SetLinkOpener(recorder);
    EXPECT_TRUE(device.OpenURL("https://example.com"));
    EXPECT_EQ(recorder->opened().size(), 1u);
}

TEST(FrameLimiter, KeepsAStepCadenceAndRestartsAfterALateFrame) {
    engine::FrameLimiter limiter;
    // The limiter is handed the current time and returns when the next frame is due. The test can
    // therefore make up its times and never sleeps.
    const auto t0 = engine::FrameLimiter::Clock::time_point{} + 100s;
    // 1/50 s is 20 ms. The cast to the clock's own ticks allows the exact comparisons below.
    const auto period = std::chrono::duration_cast<engine::FrameLimiter::Clock::duration>(
        std::chrono::duration<double>(1.0 / 50.0));
    // With no frame before it, the first is due one period from now.
    auto due = limiter.NextDue(t0, 50);
    EXPECT_EQ(due, t0 + period);
    // A frame that took 5 ms ends before it is due: the next is one period after the last due.
    due = limiter.NextDue(due + 5ms, 50);
    EXPECT_EQ(due, t0 + 2 * period);
    // A frame that ran 100 ms late does not make the following ones rush.
    const auto late = due + 100ms;
    // At t0 + 140 ms, the next step of the old schedule, t0 + 60 ms, has long passed. The schedule
    // starts again from now, giving t0 + 160 ms, and does not catch up on missed frames.
    EXPECT_EQ(limiter.NextDue(late, 50), late + period);
    EXPECT_EQ(limiter.NextDue(late, 0), late) << "no cap";
    // A rate of zero or less means no limit: the frame is due at once.
    EXPECT_EQ(limiter.NextDue(late, -1), late);
}

}  // namespace
