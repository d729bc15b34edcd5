// The screens around a race: the tutorial overlay, the count-down, the skin bar, the completed
// screen with its place picture and its three ways on, built in scene data as the templates are.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/tween/tween_animation.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/ads/ads_controller.hpp"
#include "game/ads/register_ads_types.hpp"
#include "game/ads/scripted_ads_back_end.hpp"
#include "game/analytics/register_analytics_types.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/foundation/globals.hpp"
#include "game/localisation/register_localisation_types.hpp"
#include "game/ui/ui_car_fill_animation.hpp"
#include "game/ui/ui_countdown_animation.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "game/ui/ui_tutorial.hpp"
#include "screens_test_support.hpp"

namespace {

using screens_test::kFrame;

// Shared by the tutorial, count-down and completed-screen tests. The tests drive the real
// components through frames and queued input, and this fixture counts how often the tutorial
// reports that it is done.
class LevelScreensTest : public screens_test::ScreensTest {
protected:
    LevelScreensTest() {
        // The world takes ownership of the input system. input_ only borrows it, so it must not be
        // used after the world is gone.
        input_ = world->AddSystem(std::make_unique<engine::Input>());
        GameActions::OnTutorialCompleted.Register(this, this, [this] { ++tutorialsCompleted_; });
    }
    // The event does not belong to the fixture and its handler captures this, so without the
    // Unregister a later test's tutorial would count into a destroyed object.
    ~LevelScreensTest() override { GameActions::OnTutorialCompleted.Unregister(this, this); }

    // Builds a one-object scene from its JSON and returns the named component.
    template <class T>
    T* Load(const std::string& scene) {
        // Each call overwrites the same scene file. The result is null when the scene holds no
        // such component. The load is checked with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        Write("scenes/screen.json", scene);
        EXPECT_TRUE(world->LoadScene("scenes/screen.json").ok());
        return world->FindObjectOfType<T>();
    }
    // Only queues the event: the screens see it when the next frame is stepped, so a Frames call
    // must follow. No release is sent, so whatever reacts has to react to the pointer going down.
    void Press() {
        input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerDown, 0,
                                                    engine::Vector2(100.0f, 100.0f)));
    }
    // Frames until `done` holds, at most `limit`.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        // The condition is tested before each frame, so the result is 0 when it already holds. It
        // equals the limit when the condition never came true, which makes a stuck animation fail
        // a check on the count instead of hanging.
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    engine::Input* input_ = nullptr;
    int tutorialsCompleted_ = 0;
};

// ---- tutorial

const char* kTutorial = R"({"objects": [{"name": "Tutorial", "components": [
  {"type": "Canvas"}, {"type": "UI_Tutorial"}]}]})";

// The scene has no canvas group, so the component has to add its own. The checks fall at 1, 14 and
// 44 frames: clear, part-way and opaque. The 300 frames after that are five seconds in which
// nothing but a press may end the tutorial.
TEST_F(LevelScreensTest, TheTutorialFadesInAndStaysUntilAPress) {
    UI_Tutorial* tutorial = Load<UI_Tutorial>(kTutorial);
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->canvasGroup.get(), nullptr) << "added when missing";
    Frames(1);
    EXPECT_FLOAT_EQ(tutorial->canvasGroup->alpha, 0.0f);
    Frames(13);  // about 0.2 s
    EXPECT_GT(tutorial->canvasGroup->alpha, 0.3f);
    EXPECT_LT(tutorial->canvasGroup->alpha, 0.9f);
    Frames(30);
    EXPECT_FLOAT_EQ(tutorial->canvasGroup->alpha, 1.0f);
    Frames(300);
    EXPECT_NE(world->FindObjectOfType<UI_Tutorial>(), nullptr);
    EXPECT_EQ(tutorialsCompleted_, 0);
}

// Three frames are 0.05 s, well inside the fade. The single frame after the press must both raise
// the completion and remove the object.
TEST_F(LevelScreensTest, APressDuringTheFadeInDismissesTheTutorialAtOnce) {
    Load<UI_Tutorial>(kTutorial);
    Frames(3);
    Press();
    Frames(1);
    EXPECT_EQ(tutorialsCompleted_, 1);
    EXPECT_EQ(world->FindObjectOfType<UI_Tutorial>(), nullptr);
}

// The direct call stands for the button and the queued press arrives with the next frame, so two
// ways of completing meet. The second must find the work already done. The extra frame gives a
// late second completion time to show up.
TEST_F(LevelScreensTest, AButtonAndAPressInOneFrameCompleteTheTutorialOnce) {
    UI_Tutorial* tutorial = Load<UI_Tutorial>(kTutorial);
    Frames(2);
    tutorial->OnTutorialCompleted();
    Press();
    Frames(2);
    EXPECT_EQ(tutorialsCompleted_, 1);
}

// ---- count-down

struct CountdownCase {
    // How many elements the scene gets. Zero is a real case: the finished callback must come even
    // with nothing to show.
    int elements;
    double seconds;  // until the finished callback
};

class CountdownTest : public LevelScreensTest,
                      public ::testing::WithParamInterface<CountdownCase> {};

// Builds the children and the references to them side by side, so both lists have the same ids in
// the same order. Two elements give children "e0" and "e1" and the references "@e0", "@e1"; zero
// gives two empty arrays, which is still valid JSON.
std::string CountdownScene(int elements) {
    std::string children, refs;
    for (int i = 0; i < elements; ++i) {
        const std::string id = "e" + std::to_string(i);
        // The comma goes in front of each entry but the first, because JSON allows none after the
        // last.
        children += std::string(i ? ", " : "") + R"({"@id": ")" + id + R"(", "name": ")" + id +
                    R"(", "components": [{"type": "RectTransform"}]})";
        refs += std::string(i ? ", " : "") + "\"@" + id + "\"";
    }
    return R"({"objects": [{"name": "Countdown", "components": [{"type": "Canvas"},
      {"type": "UI_CountdownAnimation", "countdownElements": [)" +
           refs + R"(]}], "children": [)" + children + "]}]}";
}

// Runs one count-down from idle to finished and checks the rest state on both sides: scale zero
// after loading and zero again at the end.
TEST_P(CountdownTest, TheTimelineLastsItsLengthAndHidesEveryElement) {
    const CountdownCase& c = GetParam();
    UI_CountdownAnimation* countdown = Load<UI_CountdownAnimation>(CountdownScene(c.elements));
    ASSERT_NE(countdown, nullptr);
    int finished = 0;
    countdown->OnCountdownFinished.AddListener([&] { ++finished; });
    for (const auto& e : countdown->countdownElements)
        EXPECT_EQ(e->transform().localScale(), engine::Vector3(0.0f));
    // Two seconds is longer than the longest timeline here, 1.9 s, so a count-down that started by
    // itself would already have finished.
    Frames(120);
    EXPECT_EQ(finished, 0) << "idle until played";

    countdown->Play();
    float largest = 0.0f;
    // The condition does two jobs: it samples the scales before each frame to keep the largest one
    // seen, and it stops the run once the callback has come.
    const int frames = FramesUntil([&] {
        for (const auto& e : countdown->countdownElements)
            largest = std::max(largest, e->transform().localScale().x);
        return finished > 0;
    });
    // The timeline can only end on a whole frame, so the measured time may be off by up to two and
    // a half frames, about 0.04 s.
    EXPECT_NEAR(frames * kFrame, c.seconds, 2.5 * kFrame);
    for (const auto& e : countdown->countdownElements)
        EXPECT_EQ(e->transform().localScale(), engine::Vector3(0.0f));
    // Without elements nothing is sampled and largest stays 0, so the overshoot is checked only
    // when there is something to scale.
    if (c.elements > 0) {
        EXPECT_GT(largest, 1.0f) << "the back ease overshoots";
    }
    // Three more seconds would hold a whole second run, so a timeline that loops or reports twice
    // is caught.
    Frames(180);
    EXPECT_EQ(finished, 1);
}

// The lengths are not proportional to the number of elements: an empty list still takes 0.3 s, one
// element 0.9 s, and going from one to three adds 1.0 s, or half a second for each further
// element.
INSTANTIATE_TEST_SUITE_P(Lengths, CountdownTest,
                         ::testing::Values(CountdownCase{0, 0.3}, CountdownCase{1, 0.9},
                                           CountdownCase{3, 1.9}),
                         [](const auto& info) {
                             return std::to_string(info.param.elements) + "Elements";
                         });

TEST_F(LevelScreensTest, PlayTwiceRestartsTheCountdownAndFinishesOnce) {
    UI_CountdownAnimation* countdown = Load<UI_CountdownAnimation>(CountdownScene(3));
    int finished = 0;
    countdown->OnCountdownFinished.AddListener([&] { ++finished; });
    countdown->Play();
    Frames(60);  // 1 s into 1.9 s
    countdown->Play();
    const int frames = FramesUntil([&] { return finished > 0; });
    EXPECT_NEAR(frames * kFrame, 1.9, 2.5 * kFrame) << "from the very beginning again";
    Frames(200);
    EXPECT_EQ(finished, 1);
}

// ---- skin bar and completed screen

// The bar, its badge, a car picture, and one tagged animation each for the two outcomes.
const char* kCompleted = R"({"objects": [{"name": "Completed", "components": [
  {"type": "Canvas"},
  {"@id": "screen", "type": "UI_LevelCompleted", "fillAnimation": "@fill", "mainPanel": "@panel",
   "mainMenu": "scenes/menu.json", "PlaceTaken": "@place",
   "Places": ["assets/p1.json", "assets/p2.json", "assets/p3.json"]},
  {"@id": "fill", "type": "UI_CarFillAnimation", "fillImage": "@bar", "unlockedHandler": "@badge",
   "carImages": ["@car"], "animationDelay": 0.5, "animationTime": 1.0, "scalingDuration": 0.3,
   "countLabel": "@count", "languageController": "assets/languages.json",
   "celebration": "@party", "celebrationCar": "@partyCar"},
  {"type": "TweenAnimation", "id": "show_level_completed", "animationType": "Scale",
   "target": "@panel", "endValue": [1, 1, 1], "duration": 0.2, "autoPlay": false},
  {"type": "TweenAnimation", "id": "on_skin_unlocked", "animationType": "Scale",
   "target": "@unlockedMark", "endValue": [2, 2, 2], "duration": 0.1, "autoPlay": false},
  {"type": "TweenAnimation", "id": "on_skin_filled", "animationType": "Scale",
   "target": "@filledMark", "endValue": [2, 2, 2], "duration": 0.1, "autoPlay": false}],
  "children": [
   {"@id": "panel", "name": "Panel", "components": [{"type": "RectTransform"}]},
   {"@id": "place", "name": "Place", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"@id": "car", "name": "Car", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
   {"@id": "bar", "name": "Bar", "components": [{"type": "RectTransform"},
     {"type": "Image", "imageType": "Filled"}]},
   {"@id": "badge", "name": "Badge", "components": [{"type": "RectTransform"}]},
   {"@id": "count", "name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
   {"@id": "party", "name": "Party", "active": false, "components": [{"type": "RectTransform"}],
    "children": [{"@id": "partyCar", "name": "Party Car",
                  "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
   {"@id": "unlockedMark", "name": "Unlocked Mark"},
   {"@id": "filledMark", "name": "Filled Mark"}]}]})";

// Loads the completed screen in its constructor but does not initialise it, so a test can look at
// the screen before Show as well as after. continued_ counts how often the screen hands control
// back to the game.
class CompletedScreenTest : public LevelScreensTest {
protected:
    CompletedScreenTest() {
        // The types and asset files have to be in place before the Load further down, because the
        // scene refers to them by name.
        RegisterAnalyticsTypes(registry);
        RegisterAdsTypes(registry);
        RegisterLocalisationTypes(registry);
        registry.Register<ScriptedAdsBackEnd>("ScriptedAdsBackEnd");
        // Three separate sprite assets with the same content, so a place is told by which asset is
        // shown and not by its texture.
        for (int i = 1; i <= 3; ++i)
            Write("p" + std::to_string(i) + ".json", R"({"type": "Sprite", "texture": "p.png"})");
        Write("icon.json", R"({"type": "Sprite", "texture": "icon.png"})");
        Write("skin.json", R"({"type": "SkinData", "id": "B", "icon": "assets/icon.json"})");
        // {0} takes the wins so far and {1} the wins needed, so 2 of 5 reads "NEW SKIN 2 / 5".
        Write("en.ini", "[level_completed_skin_count]\ntext=NEW SKIN {0} / {1}\n");
        Write("languages.json", R"({"type": "LanguageController",
            "languagesData": [{"language": "English", "textAsset": "assets/en.ini"}]})");
        screen_ = Load<UI_LevelCompleted>(kCompleted);
        // A global flag keeps its value from test to test, so it is set here rather than taken as
        // found.
        Globals::AdsAllowed = true;
    }
    // Works out the wins from the new fill: 0.4 of 5 needed gives 2. The product is rounded
    // because a float such as 0.4 is not exact and cutting it off could lose a win. With needed
    // left at 0 the wins are 0 too, which is enough for tests that do not read the label.
    UI_LevelCompleted& Show(float oldFill, float newFill, int place = 1, int needed = 0) {
        EXPECT_NE(screen_, nullptr);
        screen_->Initialize(
            {oldFill, newFill, world->assets().Load<SkinData>("skin.json"),
             static_cast<int>(std::lround(newFill * static_cast<float>(needed))), needed},
            [this] { ++continued_; }, place);
        return *screen_;
    }
    // Reads x alone, which is enough because the end values in the scene are the same on all three
    // axes.
    float Scale(const char* name) const { return world->Find(name)->transform().localScale().x; }
    float Fill() const { return screen_->fillAnimation->fillImage->fillAmount; }
    // Puts the scripted back end on the controller's own object and makes the controller use it.
    // Call it before pressing the bonus button, so that the test decides whether an advert is
    // loaded and can count the ones shown.
    ScriptedAdsBackEnd& Adverts() {
        AdsController* ads = AdsController::instance();
        auto* backEnd = ads->gameObject().AddComponent<ScriptedAdsBackEnd>();
        ads->adsController = backEnd;
        return *backEnd;
    }

    UI_LevelCompleted* screen_ = nullptr;
    int continued_ = 0;
};

// The bar's label counts the wins towards the skin as the bar fills; the win that completes it
// pops the celebration with the car in its new skin.
TEST_F(CompletedScreenTest, TheBarSaysWhatItFillsAndAnUnlockShowsTheCarInItsNewSkin) {
    struct Case {
        // With five wins needed, a move from 0.2 to 0.4 is the step from win 1 to win 2, and 0.8
        // to 1.0 is the one from 4 to 5.
        float oldFill, newFill;
        const char* before;
        const char* after;
        bool celebrated;
    };
    ASSERT_NE(screen_->fillAnimation->celebration.get(), nullptr);
    engine::GameObject* party = &screen_->fillAnimation->celebration->gameObject();
    const engine::ui::Text* count = world->Find("Count")->GetComponent<engine::ui::Text>();
    // The order matters: the first case expects the party to be still hidden, and the checks after
    // the loop look at the party that the second case opened.
    for (const Case& c : {Case{0.2f, 0.4f, "NEW SKIN 1 / 5", "NEW SKIN 2 / 5", false},
                          Case{0.8f, 1.0f, "NEW SKIN 4 / 5", "NEW SKIN 5 / 5", true}}) {
        SCOPED_TRACE(c.after);
        Show(c.oldFill, c.newFill, 1, 5);
        EXPECT_EQ(count->text, c.before);
        // Two seconds cover the 0.5 s delay and the 1.0 s fill, so the label has reached its final
        // count.
        Frames(120);
        EXPECT_EQ(count->text, c.after);
        EXPECT_EQ(party->activeSelf(), c.celebrated);
    }
    EXPECT_EQ(screen_->fillAnimation->celebrationCar->sprite,
              world->assets().Load<SkinData>("skin.json")->Icon());
    // One more second lets the celebration's scale settle at its full size.
    Frames(60);
    EXPECT_FLOAT_EQ(party->transform().localScale().x, 1.0f);
}

// The panel is at zero before Show, although the scene gives it no scale, so hiding it is the
// screen's work. The icon must be there at once, before a frame has run, while the 0.2 s entrance
// gets half a second to end.
TEST_F(CompletedScreenTest, TheScreenComesInFromHiddenAndShowsTheSkinsIcon) {
    EXPECT_EQ(Scale("Panel"), 0.0f) << "hidden until the entrance";
    Show(0.0f, 0.2f);
    EXPECT_EQ(world->Find("Car")->GetComponent<engine::ui::Image>()->sprite,
              world->assets().Load<SkinData>("skin.json")->Icon());
    Frames(30);
    EXPECT_FLOAT_EQ(Scale("Panel"), 1.0f);
}

// One move of the bar. The skin counts as unlocked only where newFill reaches 1.0.
struct FillCase {
    const char* what;
    float oldFill, newFill;
    bool unlocked;
};

class SkinBarTest : public CompletedScreenTest, public ::testing::WithParamInterface<FillCase> {};

// Follows the times in the scene data: the bar waits 0.5 s, moves for 1.0 s and so ends at 1.5 s,
// after which the outcome's animations start. The frame counts add up from Show: 27, 57, 97 and
// 127.
TEST_P(SkinBarTest, TheBarWaitsMovesAndCelebratesOnlyAFullBar) {
    const FillCase& c = GetParam();
    Show(c.oldFill, c.newFill);
    EXPECT_FLOAT_EQ(Fill(), c.oldFill);
    EXPECT_EQ(Scale("Badge"), 0.0f);
    Frames(27);  // 0.45 s: still waiting
    EXPECT_FLOAT_EQ(Fill(), c.oldFill);
    Frames(30);  // 0.95 s: under way
    EXPECT_GT(Fill(), c.oldFill);
    EXPECT_LT(Fill(), c.newFill);
    Frames(40);  // 1.62 s: there, and the outcome's animations are playing
    EXPECT_FLOAT_EQ(Fill(), c.newFill);
    // At 127 frames, about 2.1 s, the 0.3 s badge scaling and the 0.1 s mark animations are over,
    // so the end values can be compared exactly.
    Frames(30);
    EXPECT_EQ(Scale("Badge"), c.unlocked ? 1.0f : 0.0f);
    // Both marks rest at scale 1 and go to 2 when their animation plays. Checking the two together
    // shows that one outcome played and the other did not.
    EXPECT_EQ(Scale("Unlocked Mark"), c.unlocked ? 2.0f : 1.0f);
    EXPECT_EQ(Scale("Filled Mark"), c.unlocked ? 1.0f : 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Fills, SkinBarTest,
                         ::testing::Values(FillCase{"Filled", 0.4f, 0.6f, false},
                                           FillCase{"Unlocked", 0.8f, 1.0f, true},
                                           FillCase{"FirstPoint", 0.0f, 0.2f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Places count from 1 but the list from 0, so place 3 shows Places[2]. Place 4 has no entry among
// the three. It is shown last, on the same screen, so the picture left by place 3 has to be
// switched off.
TEST_F(CompletedScreenTest, ThePlaceShowsItsOwnPictureAndAPlaceWithoutOneShowsNone) {
    engine::ui::Image* picture = screen_->PlaceTaken.get();
    for (int place : {1, 3}) {
        Show(0.0f, 0.2f, place);
        EXPECT_TRUE(picture->enabled());
        EXPECT_EQ(picture->sprite, screen_->Places[static_cast<size_t>(place - 1)]) << place;
    }
    Show(0.0f, 0.2f, 4);
    EXPECT_FALSE(picture->enabled()) << "rather none than another place's";
}

// 45 frames are 0.75 s, a quarter of a second into the fill. The ASSERT keeps the test honest: if
// the bar had already arrived, the press would prove nothing about interrupting it.
TEST_F(CompletedScreenTest, NextLevelWhileTheBarMovesContinuesAtOnce) {
    Show(0.4f, 0.6f);
    Frames(45);
    ASSERT_LT(Fill(), 0.6f);
    screen_->PlayNextLevel();
    EXPECT_EQ(continued_, 1);
}

// Show is not called, so the screen was never given a callback. The press has to get by without
// one.
TEST_F(CompletedScreenTest, WithoutAContinueTheNextLevelButtonDoesNothing) {
    screen_->PlayNextLevel();
    EXPECT_EQ(continued_, 0);
}

// The scripted back end has no rewarded advert loaded here. The press must not leave handlers
// behind either, since a later advert event would then continue the game unasked.
TEST_F(CompletedScreenTest, WithoutARewardedAdvertTheBonusButtonDoesNothing) {
    ScriptedAdsBackEnd& ads = Adverts();
    Show(0.0f, 0.2f);
    screen_->SkinUnlocked();
    EXPECT_EQ(ads.rewardedShown, 0);
    EXPECT_TRUE(AdsController::OnRewardedAdWatched.empty());
    EXPECT_TRUE(AdsController::OnRewardedAdClosed.empty());
    EXPECT_EQ(continued_, 0);
}

// Whichever of watched and closed comes first continues, once.
struct RewardedCase {
    const char* what;
    // Raised in this order; each entry is either "watched" or "closed".
    std::vector<const char*> events;
};

class RewardedWayTest : public CompletedScreenTest,
                        public ::testing::WithParamInterface<RewardedCase> {};

// The two presses ask for two adverts, yet the game may go on only once, so the second press must
// not add a second continuation.
TEST_P(RewardedWayTest, TheGameContinuesExactlyOnce) {
    ScriptedAdsBackEnd& ads = Adverts();
    ads.rewardedLoaded = true;
    Show(0.0f, 0.2f);
    screen_->SkinUnlocked();
    screen_->SkinUnlocked();  // pressed again while the advert is up
    EXPECT_EQ(ads.rewardedShown, 2);
    EXPECT_EQ(continued_, 0) << "held until the advert reports";
    // Copied into a string so that == compares the text; on the bare const char* it would compare
    // addresses.
    for (const std::string event : GetParam().events) {
        (event == "watched" ? AdsController::OnRewardedAdWatched
                            : AdsController::OnRewardedAdClosed)
            .Raise();
    }
    EXPECT_EQ(continued_, 1);
    // Both events must be free of handlers, also the one that was never raised, as in the case
    // with a close and no watch.
    EXPECT_TRUE(AdsController::OnRewardedAdWatched.empty());
    EXPECT_TRUE(AdsController::OnRewardedAdClosed.empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, RewardedWayTest,
                         ::testing::Values(RewardedCase{"WatchedThenClosed", {"watched", "closed"}},
                                           RewardedCase{"ClosedUnwatched", {"closed"}},
                                           RewardedCase{"WatchedOnly", {"watched"}}),
                         [](const auto& info) { return std::string(info.param.what); });

// Removes the screen while it waits for the advert. The ASSERT shows that a handler was there to
// clean up, and the raise at the end shows that the removed screen no longer continues the game.
TEST_F(CompletedScreenTest, AScreenGoneWithItsSceneLeavesNoHandlerBehind) {
    Adverts().rewardedLoaded = true;
    Show(0.0f, 0.2f);
    screen_->SkinUnlocked();
    ASSERT_FALSE(AdsController::OnRewardedAdClosed.empty());
    world->Destroy(screen_->gameObject());
    // The frame lets the destruction finish before the handlers are checked.
    Frames(1);
    EXPECT_TRUE(AdsController::OnRewardedAdWatched.empty());
    EXPECT_TRUE(AdsController::OnRewardedAdClosed.empty());
    AdsController::OnRewardedAdClosed.Raise();
    EXPECT_EQ(continued_, 0);
}

}  // namespace
