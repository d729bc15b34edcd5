// The shipped main menu and garage as a player meets them: the autopilot's tap on play opens
// the level reached (but not once it has stayed on a completed screen), the garage's back button
// and the back key lead to the menu, the display car wears the equipped skin, and a tap on an owned
// tile equips it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autopilot.hpp"
#include "app_world.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/progress/skin_setter.hpp"
#include "game/progress/skins_library.hpp"
#include "game/progress/user_preferences.hpp"
#include "game/ui/ui_skin_view_element.hpp"
#include "game/ui/ui_skins_list.hpp"
#include "support/taps.hpp"

namespace {

// Drives the main menu and garage scenes in a live world, by autopilot, tap or key, and reads the
// outcome from the loaded scene's path, the stored preferences and the material on the display
// car. A test loads a scene, runs frames so that it settles, and only then looks up a button and
// taps it, since the tap aims at where the button stands at that moment. Skins to be owned are
// stored before the garage loads. The layout test at the end reuses the same world but sets its
// own screen size before loading.
class MenuScenesTest : public ::testing::Test {
protected:
    MenuScenesTest() {
        engine::Screen::Of(*world_).SetSize(1080, 2400);
        library_ = world_->assets().Load<SkinsLibrary>("skins/skins_library.json");
    }
    void Frames(int n) { app_.Frames(n); }
    // Reads the first scene in the world's list, so it is for use after a load.
    std::string Scene() const { return world_->scenes().front()->path(); }
    // Owns the defaults and lime, lime equipped.
    void OwnLime() {
        // The defaults are unlocked first, then lime is unlocked before it is equipped, and the
        // result is saved; the garage test calls this before it loads the scene.
        library_->UnlockDefault();
        PlayerData::SkinsSaver& skins = UserPreferences::instance()->playerData.skinsManager;
        skins.Unlock(*library_->Find("lime"));
        skins.Equip(*library_->Find("lime"));
        UserPreferences::instance()->Save();
    }
    // The centre is worked out once, before the tap, and the callback gives the tap its frames.
    // The object must have a RectTransform.
    void TapOn(const engine::GameObject& object) {
        const auto at = object.GetComponent<engine::ui::RectTransform>()->GetScreenRect().center();
        testsupport::Tap(*input_, at, [this] { Frames(1); });
    }
    const engine::GameObject& Button(const std::string& name) {
        for (engine::ui::Button* b : world_->FindObjectsOfType<engine::ui::Button>())
            if (b->gameObject().name() == name) return b->gameObject();
        // ADD_FAILURE marks the test as failed but does not leave the function, and a reference
        // has to be returned, so another button stands in.
        ADD_FAILURE() << "no button " << name;
        return world_->FindObjectOfType<engine::ui::Button>()->gameObject();
    }
    std::string DisplayCarMaterial() {
        auto* setter = world_->FindObjectOfType<SkinSetter>();
        auto* body = setter->gameObject().GetComponentInChildren<engine::MeshRenderer>();
        // A renderer without a material gives an empty name, so the comparison in the test fails
        // with a message instead of reading through null.
        return body->sharedMaterial ? body->sharedMaterial->name() : "";
    }

    // Must stay above the two pointers below: members are initialised in declaration order, and
    // both are taken from it.
    apptest::AppWorld app_{"menus"};
    engine::World* world_ = &app_.world();
    engine::Input* input_ = &app_.input();
    std::shared_ptr<SkinsLibrary> library_;
};

TEST_F(MenuScenesTest, TheAutopilotTapsPlayAndTheLevelReachedOpens) {
    input_->AddSource(std::make_unique<app::Autopilot>());
    ASSERT_TRUE(world_->LoadScene("scenes/MainMenu.json").ok());
    Frames(20);
    EXPECT_EQ(Scene(), "scenes/MainMenu.json") << "the menu settles first";
    Frames(40);
    EXPECT_EQ(Scene(), "scenes/levels/level_01.json");
}

// Staying on a completed screen hands the game to the person: the menu reached from there is
// theirs, and the autopilot taps no play on it.
TEST_F(MenuScenesTest, TheAutopilotThatStayedOnACompletedScreenLeavesTheMenuAlone) {
    app::Autopilot::Settings stay;
    stay.stayOnResult = true;
    input_->AddSource(std::make_unique<app::Autopilot>(stay));
    // A completed screen up over a scene with no menu, as over a level won.
    ASSERT_TRUE(world_->LoadScene("scenes/Garage.json").ok());
    auto completed = world_->assets().Load<engine::Prefab>("prefabs/ui/level_completed.json");
    ASSERT_NE(world_->Instantiate(*completed), nullptr);
    Frames(2);
    ASSERT_TRUE(world_->LoadScene("scenes/MainMenu.json").ok());
    Frames(stay.menuSettleFrames + stay.menuRetryFrames + 10);
    EXPECT_EQ(Scene(), "scenes/MainMenu.json");
}

TEST_F(MenuScenesTest, GarageAndBackLeadBetweenTheMenuAndTheGarage) {
    ASSERT_TRUE(world_->LoadScene("scenes/MainMenu.json").ok());
    Frames(30);
    TapOn(Button("Garage"));
    Frames(3);
    ASSERT_EQ(Scene(), "scenes/Garage.json");
    Frames(30);
    TapOn(Button("Back"));
    Frames(3);
    ASSERT_EQ(Scene(), "scenes/MainMenu.json");
    ASSERT_TRUE(world_->LoadScene("scenes/Garage.json").ok());
    Frames(30);
    input_->Enqueue(
        engine::InputEvent::Key(engine::InputEvent::Kind::KeyDown, engine::KeyCode::Escape));
    Frames(3);
    EXPECT_EQ(Scene(), "scenes/MainMenu.json") << "the back key";
}

TEST_F(MenuScenesTest, TheGarageShowsTheEquippedSkinAndATapEquipsAnOwnedOne) {
    OwnLime();
    ASSERT_TRUE(world_->LoadScene("scenes/Garage.json").ok());
    Frames(2);
    EXPECT_EQ(DisplayCarMaterial(), "skin_lime");
    UI_SkinsList* list = world_->FindObjectOfType<UI_SkinsList>();
    ASSERT_EQ(list->tiles().size(), library_->Skins().size());
    // The first tile is the red default skin, owned.
    TapOn(list->tiles()[0]->gameObject());
    EXPECT_EQ(UserPreferences::instance()->playerData.skinsManager.Equiped(), "classic_red");
    EXPECT_EQ(DisplayCarMaterial(), "skin_classic_red");
    EXPECT_TRUE(list->tiles()[0]->selectedPanel->activeSelf());
    // A locked tile does nothing.
    TapOn(list->tiles().back()->gameObject());
    EXPECT_EQ(UserPreferences::instance()->playerData.skinsManager.Equiped(), "classic_red");
}

// A garage opened without the boot before it (a scene started directly) shows the default skin
// owned and worn: the player record owns the default skins from its creation, and keeps them.
TEST_F(MenuScenesTest, AGarageStartedDirectlyShowsTheDefaultSkinOwnedAndWorn) {
    ASSERT_TRUE(world_->LoadScene("scenes/Garage.json").ok());
    Frames(2);
    // The library's last default skin is the one worn.
    std::string worn;
    for (const auto& skin : library_->Skins())
        if (skin->IsDefault()) worn = skin->ID();
    ASSERT_FALSE(worn.empty());
    EXPECT_EQ(UserPreferences::instance()->playerData.skinsManager.Equiped(), worn);
    EXPECT_EQ(DisplayCarMaterial(), "skin_" + worn);
    UI_SkinsList* list = world_->FindObjectOfType<UI_SkinsList>();
    ASSERT_EQ(list->tiles().size(), library_->Skins().size());
    for (size_t i = 0; i < list->tiles().size(); ++i) {
        const SkinData& skin = *library_->Skins()[i];
        if (!skin.IsDefault()) continue;
        SCOPED_TRACE(skin.ID());
        const UI_SkinViewElement& tile = *list->tiles()[i];
        EXPECT_TRUE(tile.unlocked);
        EXPECT_FALSE(tile.lockedPanel->activeSelf());
        EXPECT_EQ(tile.selectedPanel->activeSelf(), skin.ID() == worn);
    }
    // Saved with the new record: the next start reads them owned.
    UserPreferences::instance()->Load();
    EXPECT_EQ(UserPreferences::instance()->playerData.skinsManager.Equiped(), worn);
}

// The house advert's slot, once filled (460 layout units tall), covers neither a button nor
// the mediated banner strip at the bottom (150 units of a 1080 x 1920 layout), on every phone
// shape from 9:16 to 9:21.
struct SlotCase {
    const char* scene;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SlotCase. Failures then read like "scenes/Garage.json 540x960" instead of a dump of bytes.
void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.scene << " " << c.width << "x" << c.height;
}

// Adds only the parameter interface, because the fixture already derives from Test; TestWithParam
// would bring in a second Test base.
class BannerSlotTest : public MenuScenesTest, public ::testing::WithParamInterface<SlotCase> {};

using apptest::Overlap;

TEST_P(BannerSlotTest, TheFilledSlotCoversNoButtonAndNotTheBannerStrip) {
    const SlotCase& c = GetParam();
    engine::Screen::Of(*world_).SetSize(c.width, c.height);
    ASSERT_TRUE(world_->LoadScene(c.scene).ok());
    Frames(2);
    engine::GameObject* slot = nullptr;
    for (engine::GameObject* root : world_->scenes().front()->GetRootGameObjects()) {
        for (auto* rt : root->GetComponentsInChildren<engine::ui::RectTransform>(true))
            if (rt->gameObject().name() == "UI_BannerAd") slot = &rt->gameObject();
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->activeSelf()) << "inactive until a house advert fills it";
    auto* rt = slot->GetComponent<engine::ui::RectTransform>();
    rt->sizeDelta.y = 460.0f;  // as a filled slot
    const engine::ui::Rect filled = rt->GetScreenRect();
    const float scale = filled.width / 1080.0f;  // the slot spans the screen's width
    EXPECT_NEAR(filled.width, static_cast<float>(c.width), 1.0f);
    EXPECT_GE(filled.y, 150.0f * static_cast<float>(c.width) / 1080.0f) << "above the strip";
    EXPECT_LE(filled.y + filled.height, static_cast<float>(c.height));
    const auto buttons = world_->FindObjectsOfType<engine::ui::Button>();
    EXPECT_GE(buttons.size(), 2u);
    for (engine::ui::Button* b : buttons) {
        if (&b->gameObject() == slot) continue;
        const engine::ui::Rect r = b->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
        EXPECT_FALSE(Overlap(filled, r)) << b->gameObject().name();
        // Every button on screen and at least a thumb wide (about 9 mm at 420 dpi on a
        // 1080-pixel-wide phone: 150 layout units).
        EXPECT_GE(r.x, 0.0f) << b->gameObject().name();
        EXPECT_LE(r.x + r.width, static_cast<float>(c.width) + 0.5f) << b->gameObject().name();
        EXPECT_GE(r.y, 0.0f) << b->gameObject().name();
        EXPECT_LE(r.y + r.height, static_cast<float>(c.height) + 0.5f) << b->gameObject().name();
        EXPECT_GE(std::min(r.width, r.height), 150.0f * scale) << b->gameObject().name();
    }
}

// 540x960 and 1080x1920 share the 9:16 shape at two resolutions; 2400 and 2520 high are 9:20 and
// 9:21.
INSTANTIATE_TEST_SUITE_P(Shapes, BannerSlotTest,
                         ::testing::Values(SlotCase{"scenes/MainMenu.json", 540, 960},
                                           SlotCase{"scenes/MainMenu.json", 1080, 1920},
                                           SlotCase{"scenes/MainMenu.json", 1080, 2400},
                                           SlotCase{"scenes/MainMenu.json", 1080, 2520},
                                           SlotCase{"scenes/Garage.json", 540, 960},
                                           SlotCase{"scenes/Garage.json", 1080, 2400},
                                           SlotCase{"scenes/Garage.json", 1080, 2520}));

}  // namespace
