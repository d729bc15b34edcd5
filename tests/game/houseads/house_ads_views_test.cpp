// The full-screen panel, the special banner and the manager's choice of view, fed answers
// directly (the requester's own tests cover the transfers).

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/globals.hpp"
#include "game/houseads/ads_creator.hpp"
#include "game/houseads/banner_ads.hpp"
#include "game/houseads/full_screen_ad.hpp"
#include "game/houseads/house_ads_actions.hpp"
#include "game/houseads/network_ads_manager.hpp"
#include "game/houseads/special_banner_ad.hpp"
#include "game/houseads/watched_ads_serializer.hpp"
#include "house_ads_fixture.hpp"

namespace {

// The three picture addresses differ because a panel tells its pictures apart by address alone.
// They point at the local machine, and the tests supply the answers themselves.
AdJson FullScreenRecord() {
    AdJson ad;
    ad.AdName = "summer";
    ad.ShowType = 1;
    ad.AdImagePath = "http://127.0.0.1:9/ad.png";
    ad.ButtonPressed = "http://127.0.0.1:9/pressed.png";
    ad.ButtonReleased = "http://127.0.0.1:9/released.png";
    ad.AdUrl = "https://example.org/summer";
    return ad;
}

// The adverts reported shown or dropped while it lives, in order: "shown summer", "dropped ...".
struct SettledAds {
    // The action is static and outlives this object, so the destructor has to unregister it;
    // otherwise a later report would call a dead listener.
    SettledAds() { HouseAdsActions::OnAdSettled.Register(this, &SettledAds::On); }
    ~SettledAds() { HouseAdsActions::OnAdSettled.Unregister(this, &SettledAds::On); }
    void On(const std::string& ad, bool shown) {
        seen.push_back((shown ? "shown " : "dropped ") + ad);
    }
    std::vector<std::string> seen;
};

class FullScreenAdTest : public test::HouseAdsWorld {
protected:
    // Goes through the same creator as a real answer. Exactly one panel may exist afterwards, so a
    // test that calls this twice must first let the earlier panel disappear.
    FullScreenAd& Create(const AdJson& ad = FullScreenRecord()) {
        AdsCreator::CreateAdFromJson(*world_, ad);
        auto panels = world_->FindObjectsOfType<FullScreenAd>();
        EXPECT_EQ(panels.size(), 1u);
        return *panels.back();
    }
    // Plays the requester's part, without running a frame. The record must be the one the panel
    // was created from, or the addresses will not match.
    void Deliver(FullScreenAd& panel, const AdJson& ad = FullScreenRecord()) {
        panel.OnMessageReceived(Picture(ad.AdImagePath, 1000, 500));
        panel.OnMessageReceived(Picture(ad.ButtonPressed, 64, 64));
        panel.OnMessageReceived(Picture(ad.ButtonReleased, 64, 64));
    }
    // The canvas is switched on when the panel begins to appear, so this can be true before
    // isActive is.
    bool Shown(FullScreenAd& panel) { return panel.mainAdCanvas->enabled(); }
};

TEST_F(FullScreenAdTest, PicturesCompletingInTheMenuShowThePanelScaledToTheScreen) {
    Load("MainMenu");
    FullScreenAd& panel = Create();
    EXPECT_EQ(panel.gameObject().name(), "UI_FullScreenAd");
    EXPECT_EQ(panel.mainAdCanvas->sortingOrder, 100);
    EXPECT_FALSE(Shown(panel));
    panel.OnMessageReceived(Picture(FullScreenRecord().AdImagePath, 1000, 500));
    panel.OnMessageReceived(Picture(FullScreenRecord().ButtonPressed, 64, 64));
    // Two pictures of three are not enough, however many frames pass; the third one, below,
    // completes the set.
    Frames(3);
    EXPECT_FALSE(Shown(panel));
    panel.OnMessageReceived(Picture(FullScreenRecord().ButtonReleased, 64, 64));
    Frames(2);
    EXPECT_TRUE(Shown(panel));
    // 1920x1080 screen, 1000x500 picture: s = 1.92, times 0.9.
    const engine::Vector3 scale = panel.centerImageObject->transform().localScale();
    // The width ratio is 1920 / 1000 = 1.92 and the height ratio 1080 / 500 = 2.16. The smaller
    // one is used, and 1.92 * 0.9 = 1.728 for both x and y, which keeps the picture's proportions.
    EXPECT_NEAR(scale.x, 1.728f, 1e-4f);
    EXPECT_NEAR(scale.y, 1.728f, 1e-4f);
    // The screen ratio is not applied to z, which gets the 0.9 alone.
    EXPECT_NEAR(scale.z, 0.9f, 1e-6f);
    EXPECT_EQ(panel.centerImage->sprite, panel.CenterImageSprite);
    EXPECT_EQ(panel.closeButton->pressedSprite, panel.PressedButtonSprite);
}

TEST_F(FullScreenAdTest, ClicksCountOnlyOnceFullyShown) {
    Load("MainMenu");
    FullScreenAd& panel = Create();
    Deliver(panel);
    panel.centerImageButton->onClick.Invoke();  // during the appear animation
    EXPECT_TRUE(links_->opened().empty());
    // Enough frames for the appear animation to end, after which isActive is set and clicks count.
    Frames(30);
    ASSERT_TRUE(panel.isActive);
    // The panel destroys itself after the click. A Ref turns false when its object is gone,
    // whereas the plain reference could no longer be used.
    const engine::Ref<FullScreenAd> ref(panel);
    panel.centerImageButton->onClick.Invoke();
    panel.centerImageButton->onClick.Invoke();  // ignored while it disappears
    // Three clicks, one link: the first came too early and the third too late.
    EXPECT_EQ(links_->opened(), std::vector<std::string>{"https://example.org/summer"});
    Frames(30);
    EXPECT_FALSE(ref);
}

TEST_F(FullScreenAdTest, ThePictureRecordsTheAdvertAndTheCloseButtonDoesNot) {
    Load("MainMenu");
    // The store is added by hand, as no manager exists in this test; the panel has to find it in
    // the world when its picture is clicked.
    auto* store = world_->CreateGameObject("Manager")->AddComponent<WatchedAdsSerializer>();
    FullScreenAd& closed = Create();
    Deliver(closed);
    Frames(30);
    closed.closeButton->onClick.Invoke();
    // Besides giving a wrong record time to show up, these frames let the closed panel go, since
    // the next Create expects to find a single panel.
    Frames(30);
    EXPECT_TRUE(store->visitedAds.listOfVisitedAds.empty());
    EXPECT_TRUE(links_->opened().empty());

    FullScreenAd& clicked = Create();
    Deliver(clicked);
    Frames(30);
    clicked.centerImageButton->onClick.Invoke();
    // No frame runs in between: the advert is recorded within the click itself, not when the panel
    // has faded out.
    EXPECT_TRUE(store->WasAdVisited("summer"));
}

TEST_F(FullScreenAdTest, OutsideTheMenuItWaitsForTheMenuAndThenShows) {
    Load("Level");
    FullScreenAd& panel = Create();
    Deliver(panel);
    Frames(30);
    EXPECT_FALSE(Shown(panel));
    // The panel outlives the scene it was created in and keeps its pictures, so nothing is
    // delivered a second time here.
    Load("MainMenu");
    Frames(2);
    EXPECT_TRUE(Shown(panel));
}

TEST_F(FullScreenAdTest, MissingPicturesInTheMenuDropThePanelAfterFiveSeconds) {
    Load("Level");
    FullScreenAd& panel = Create();
    const engine::Ref<FullScreenAd> ref(panel);
    // One picture arrives, one fails and the third is never answered, so only the time limit can
    // end the wait.
    panel.OnMessageReceived(Picture(FullScreenRecord().AdImagePath, 1000, 500));
    panel.OnMessageReceived(Failed(FullScreenRecord().ButtonPressed));
    Load("MainMenu");
    // At 60 frames a second this is 4 s, still within the limit of five; the 90 frames after it
    // bring the total to 5.5 s.
    Frames(4 * 60);
    EXPECT_TRUE(ref);
    Frames(90);
    EXPECT_FALSE(ref);
}

// What a run waits on: the panel is settled once, shown when faded in, dropped as soon as a
// picture failed (none is asked twice); closing it later reports nothing more.
TEST_F(FullScreenAdTest, ThePanelIsSettledOnceFadedInOrOnceAPictureFailed) {
    Load("MainMenu");
    SettledAds settled;
    FullScreenAd& shown = Create();
    Deliver(shown);
    EXPECT_TRUE(settled.seen.empty()) << "not before the fade";
    Frames(30);
    EXPECT_EQ(settled.seen, std::vector<std::string>{"shown summer"});
    shown.closeButton->onClick.Invoke();
    Frames(30);
    EXPECT_EQ(settled.seen.size(), 1u);

    // A second name, so that the two panels can be told apart in the list of reports.
    AdJson other = FullScreenRecord();
    other.AdName = "winter";
    FullScreenAd& broken = Create(other);
    broken.OnMessageReceived(Picture(other.AdImagePath, 1000, 500));
    // A failure alone does not settle the panel yet; the report comes with the last of the three
    // answers, whichever of them failed.
    broken.OnMessageReceived(Failed(other.ButtonPressed));
    EXPECT_EQ(settled.seen.size(), 1u) << "one picture still to come";
    broken.OnMessageReceived(Picture(other.ButtonReleased, 64, 64));
    EXPECT_EQ(settled.seen, (std::vector<std::string>{"shown summer", "dropped winter"}));
    // Removing a panel that has already been reported as dropped must not report it again, so the
    // count stays at two.
    world_->Destroy(broken.gameObject());
    Frames(1);
    EXPECT_EQ(settled.seen.size(), 2u);
}

TEST_F(FullScreenAdTest, TwoEqualPictureAddressesNeverComplete) {
    AdJson ad = FullScreenRecord();
    ad.ButtonReleased = ad.ButtonPressed;  // the shared address always matches the first
    Load("MainMenu");
    FullScreenAd& panel = Create(ad);
    Deliver(panel, ad);
    Frames(30);
    EXPECT_FALSE(Shown(panel));
    // Both answers for the shared address went to the released picture, the one compared first.
    // The pressed picture stays empty, and the panel waits for it without ever showing.
    EXPECT_TRUE(panel.ReleasedButtonSprite);
    EXPECT_FALSE(panel.PressedButtonSprite);
}

class SpecialBannerTest : public test::HouseAdsWorld {
protected:
    // The base class has already built the world, but a scene file is read only when loaded, so it
    // can still be added here. Both slots start inactive, which lets the tests see which one was
    // filled.
    SpecialBannerTest() {
        // Two roots with a slot each: only the first root's is used.
        Write("scenes/WithSlot.json", R"({"objects": [
          {"name": "Canvas", "children": [{"name": "Holder", "children": [
            {"name": "UI_BannerAd", "active": false, "components": [
              {"type": "RectTransform", "sizeDelta": [1000, 150]},
              {"type": "Image"}, {"type": "Button"}, {"type": "BannerAds"}]}]}]},
          {"name": "Other", "children": [
            {"name": "UI_BannerAd", "active": false, "components": [
              {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
              {"type": "BannerAds"}]}]}]})");
    }
    // Skips the creator and fills in the record by hand. No frame runs before it is complete, and
    // the picture address must equal the one the tests answer with.
    SpecialBannerAd& Create() {
        auto* banner =
            world_->CreateGameObject("UI_SpecialBannerAd")->AddComponent<SpecialBannerAd>();
        banner->jsonForAd.AdName = "banner";
        banner->jsonForAd.AdImagePath = "http://127.0.0.1:9/banner.png";
        banner->jsonForAd.AdUrl = "https://example.org/banner";
        return *banner;
    }
    // The slot below the root of that name.
    engine::GameObject* Slot(const char* root) {
        for (engine::GameObject* r : world_->activeScene().GetRootGameObjects()) {
            if (r->name() != root) continue;
            // Passing true includes inactive objects, without which the slots could not be found
            // before they are filled. The loop returns the first match; a missing root or a root
            // without a slot gives null.
            for (BannerAds* b : r->GetComponentsInChildren<BannerAds>(true))
                return &b->gameObject();
        }
        return nullptr;
    }
};

TEST_F(SpecialBannerTest, APictureFillsTheFirstSlotAtOnceAt460High) {
    Load("WithSlot");
    SettledAds settled;
    SpecialBannerAd& banner = Create();
    // No frame follows: the slot is filled, and the advert reported, within this call.
    banner.OnMessageReceived(Picture("http://127.0.0.1:9/banner.png", 728, 90));
    EXPECT_EQ(settled.seen, std::vector<std::string>{"shown banner"});
    engine::GameObject* first = Slot("Canvas");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->activeSelf());
    auto* slot = first->GetComponent<BannerAds>();
    EXPECT_TRUE(slot->visible);
    EXPECT_EQ(slot->AdAddress, "https://example.org/banner");
    const auto* rect = first->GetComponent<engine::ui::RectTransform>();
    // The width of 1000 is the scene's own; only the height changes, from 150 to 460.
    EXPECT_EQ(rect->sizeDelta, engine::Vector2(1000, 460));
    EXPECT_FALSE(Slot("Other")->activeSelf());
    // The tap is handled by the slot's own button, which opens the address the banner copied into
    // AdAddress.
    first->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(links_->opened(), std::vector<std::string>{"https://example.org/banner"});
}

TEST_F(SpecialBannerTest, WithoutASlotTheNextSceneWithOneIsFilled) {
    Load("Level");
    SettledAds settled;
    SpecialBannerAd& banner = Create();
    banner.OnMessageReceived(Picture("http://127.0.0.1:9/banner.png", 728, 90));
    // The picture is kept and the banner only marked as ready; it is reported as shown once a slot
    // has really been filled.
    EXPECT_TRUE(banner.readyToShow);
    EXPECT_TRUE(settled.seen.empty()) << "not shown yet";
    // The banner survives the change of scene and finds the slot during the load or the single
    // frame that Load runs after it.
    Load("WithSlot");
    EXPECT_TRUE(Slot("Canvas")->GetComponent<BannerAds>()->visible);
    EXPECT_EQ(settled.seen, std::vector<std::string>{"shown banner"});
}

TEST_F(SpecialBannerTest, ATapBeforeAnyPictureOpensNothingAndAFailedPictureDropsTheBanner) {
    Load("WithSlot");
    engine::GameObject* first = Slot("Canvas");
    // No advert has switched the slot on, so the test does it to reach the button of an empty
    // slot.
    first->SetActive(true);
    first->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(links_->opened().empty());
    SettledAds settled;
    SpecialBannerAd& banner = Create();
    const engine::Ref<SpecialBannerAd> ref(banner);
    banner.OnMessageReceived(Failed("http://127.0.0.1:9/banner.png"));
    // Unlike the report, the banner's removal is checked only after a frame has run.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(settled.seen, std::vector<std::string>{"dropped banner"});
}

class NetworkAdsManagerTest : public test::HouseAdsWorld {
protected:
    // Adding the manager also provides its watchedAdsSerializer, which the tests use without
    // creating one.
    NetworkAdsManager& Manager() {
        auto* m = world_->CreateGameObject("HouseAds")->AddComponent<NetworkAdsManager>();
        m->adsServerAddress = "http://127.0.0.1:9/AdsData/GetAdData.php";
        return *m;
    }
    // A successful text answer. The address stays unset, so a test that checks how an answer is
    // named must fill it in.
    static LittleRequester::LittleResponse Answer(const std::string& body) {
        LittleRequester::LittleResponse r;
        r.result = true;
        r.data = body;
        return r;
    }
    size_t Panels() { return world_->FindObjectsOfType<FullScreenAd>().size(); }
    size_t Banners() { return world_->FindObjectsOfType<SpecialBannerAd>().size(); }
};

TEST_F(NetworkAdsManagerTest, TheUrlCarriesEveryKeyAsTheServiceSpellsIt) {
    NetworkAdsManager& m = Manager();
    EXPECT_EQ(m.platformId, 1);
    // The text is compared character by character, so the spelling PlatfromID is part of the
    // contract. OnGameStart is sent as 1 and SpecialAd as 3.
    EXPECT_EQ(m.CreateDownloadAdURL(AdType::OnGameStart, 0),
              "http://127.0.0.1:9/AdsData/GetAdData.php?AdTypeRequest=1&ApplicationID="
              "&ValueOfRequest=0&PlatfromID=1");
    // Set after the manager was made, yet the next URL carries it: the id is read each time a URL
    // is built.
    Globals::instance()->applicationId = "com.springshot.game";
    EXPECT_EQ(m.CreateDownloadAdURL(AdType::SpecialAd, 12),
              "http://127.0.0.1:9/AdsData/GetAdData.php?AdTypeRequest=3&ApplicationID="
              "com.springshot.game&ValueOfRequest=12&PlatfromID=1");
}

TEST_F(NetworkAdsManagerTest, AnIPhoneSendsPlatformTwo) {
    engine::DeviceProfile ios = *engine::DeviceProfile::Named("ios");
    // The profile is applied before the manager exists, so the manager finds the iPhone when it
    // chooses its platform; the default device gives 1.
    engine::Device::Of(*world_).ApplyProfile(*world_, ios);
    EXPECT_EQ(Manager().platformId, 2);
}

TEST_F(NetworkAdsManagerTest, EachAnswerBuildsTheViewItsShowTypeAsks) {
    NetworkAdsManager& m = Manager();
    // Marked as watched beforehand, so the row with this name is refused although its ShowType of
    // 1 would otherwise make a panel.
    m.watchedAdsSerializer->AddSeenAd("seen");
    struct Case {
        const char* body;
        // Running totals, since all rows share one world: rows a and b bring the panels to 2, c
        // adds the only banner, and the later rows leave both counts alone.
        size_t panels, banners;
        const char* dropped;  // what the manager reports dropped itself; null: a view was made
    };
    const Case cases[] = {
        {R"({"AdName": "a", "ShowType": 1})", 1, 0, nullptr},
        {R"({"AdName": "b", "ShowType": 1})", 2, 0, nullptr},  // two full-screen answers
        {R"({"AdName": "c", "ShowType": 2})", 2, 1, nullptr},
        {R"({"AdName": "d", "ShowType": 3})", 2, 1, "dropped d"},
        {R"({"AdName": "e"})", 2, 1, "dropped e"},
        {R"({"AdName": "seen", "ShowType": 1})", 2, 1, "dropped seen"},
        {"not json", 2, 1, "dropped http://127.0.0.1:9/ad"},
        {"", 2, 1, "dropped http://127.0.0.1:9/ad"},
    };
    for (const Case& c : cases) {
        // A new listener for each row, so only that row's reports are compared.
        SettledAds settled;
        LittleRequester::LittleResponse answer = Answer(c.body);
        // An answer that cannot be read has no advert name, so it is reported under this address
        // instead.
        answer.address = "http://127.0.0.1:9/ad";
        m.OnMessageReceived(answer);
        EXPECT_EQ(Panels(), c.panels) << c.body;
        EXPECT_EQ(Banners(), c.banners) << c.body;
        EXPECT_EQ(settled.seen,
                  c.dropped ? std::vector<std::string>{c.dropped} : std::vector<std::string>{})
            << c.body;
    }
    LittleRequester::LittleResponse failed = Answer(R"({"AdName": "f", "ShowType": 1})");
    // The body is a valid record that would make a third panel, but a failed transfer is not acted
    // on.
    failed.result = false;
    m.OnMessageReceived(failed);
    EXPECT_EQ(Panels(), 2u);
}

// An answer that is not a record, or passes a file limit, is logged once, naming where it came
// from and where in it; no advert is made and the next answer is read as usual.
TEST_F(NetworkAdsManagerTest, ABadAnswerIsLoggedOnceAndTheNextIsRead) {
    NetworkAdsManager& m = Manager();
    // Taken from the limits in force, so the test still holds if the allowed depth changes.
    const int depth = engine::JsonReadLimits().maxDepth;
    std::string deepest;  // the pointer to the array one level too deep
    // The record itself is level 1, so the last of depth nested arrays is one level too deep. With
    // a depth of 3 the arrays sit at /AdUrl, /AdUrl/0 and /AdUrl/0/0, hence depth - 1 steps of /0.
    for (int i = 1; i < depth; ++i)
        deepest += "/0";
    struct Case {
        // where is the part of the log line after the source's address: the pointer, then the
        // start of the message. A lone slash stands for the text as a whole.
        std::string body, where;
    };
    const Case cases[] = {
        {"not json", ": /: not valid JSON"},
        {R"({"AdName": "a", "AdUrl": )" + std::string(depth, '[') + std::string(depth, ']') + "}",
         ": /AdUrl" + deepest + ": nested deeper than the limit"},
        {"[1]", ": /: expected an object"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so the counts below cover one answer only.
        engine::log::Capture log;
        LittleRequester::LittleResponse answer = Answer(c.body);
        answer.address = "http://127.0.0.1:9/ad?n=1";
        m.OnMessageReceived(answer);
        // Silent in play: one debug line, no warning or error.
        EXPECT_EQ(log.Count(engine::log::Level::Warning) + log.Count(engine::log::Level::Error), 0u)
            << c.body.substr(0, 40);
        // An ASSERT, because the message further down reads the first log entry, which must exist.
        ASSERT_EQ(log.Count(engine::log::Level::Debug), 1u) << c.body.substr(0, 40);
        EXPECT_EQ(log.Count(engine::log::Level::Debug,
                            "the house advert from http://127.0.0.1:9/ad?n=1" + c.where),
                  1u)
            << log.entries().front().text;
        EXPECT_EQ(Panels(), 0u);
    }
    // The same manager that refused every row above still builds a panel from a good record.
    m.OnMessageReceived(Answer(R"({"AdName": "a", "ShowType": 1})"));
    EXPECT_EQ(Panels(), 1u);
}

}  // namespace
