// The garage: tiles filled from the record, equipping only owned skins, the record on disk, the
// preview car following, and the handlers of a garage left behind gone.

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/progress/skins_library.hpp"
#include "game/ui/ui_skins_list.hpp"
#include "screens_test_support.hpp"

namespace {

using screens_test::ScreensTest;

// A tile with its three decorations and one car picture, its button bound to the request.
const char* kTile = R"({"name": "Tile", "components": [
    {"type": "RectTransform"},
    {"type": "Image"},
    {"type": "Button", "onClick": [{"target": "@tile", "method": "RequestSkinEquip"}]},
    {"@id": "tile", "type": "UI_SkinViewElement", "unlockedPanel": "@unlocked",
     "lockedPanel": "@locked", "selectedPanel": "@selected", "carIcons": ["@icon"]}],
  "children": [
    {"@id": "unlocked", "name": "Unlocked", "components": [{"type": "RectTransform"}]},
    {"@id": "locked", "name": "Locked", "components": [{"type": "RectTransform"}]},
    {"@id": "selected", "name": "Selected", "components": [{"type": "RectTransform"}]},
    {"@id": "icon", "name": "Icon", "components": [{"type": "RectTransform"},
                                                   {"type": "Image"}]}]})";

// The list, and a preview car whose one mesh wears the equipped skin.
const char* kGarage = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Skins", "components": [
      {"type": "RectTransform"},
      {"type": "UI_SkinsList", "skinsLibrary": "skins/library.json", "content": "@content",
       "skinElementTemplate": "prefabs/tile.json"}],
     "children": [{"@id": "content", "name": "Content", "components": [
       {"type": "RectTransform"}, {"type": "GridLayoutGroup", "constraintCount": 3}]}]}]},
  {"name": "Preview", "components": [
    {"type": "SkinSetter"}, {"type": "LocalCarSkin", "skinsLibrary": "skins/library.json"},
    {"type": "MeshRenderer", "primitive": "Box", "material": "materials/authored.json"}]}]})";

enum class Tile { Locked, Unlocked, Selected };

// Opening the garage loads a scene whose list fills Content with one tile for each library skin. A
// press raises a request, which is checked against the record, and a successful equip is announced
// through OnSkinEquiped, which the tiles, the preview car and this fixture listen to.
// SaveRecordAndRestart goes before OpenGarage where a test needs the garage to open from a known
// saved record.
class GarageTest : public ScreensTest {
protected:
    GarageTest() {
        Write("prefabs/tile.json", kTile);
        Write("scenes/garage.json", kGarage);
        // The preview car is authored with this material, whose name matches no skin, so a preview
        // that was never dressed cannot pass for A, B or C.
        Write("materials/authored.json", R"({"type": "Material", "color": "#808080"})");
        std::string library = R"({"type": "SkinsLibrary", "skins": [)";
        for (const char* id : {"A", "B", "C"}) {
            const std::string s = id;
            // The material is named like its skin, so PreviewMaterial can be compared directly
            // with a skin id.
            Write("materials/" + s + ".json", R"({"type": "Material", "color": "#ff0000"})");
            Write("skins/icons/" + s + ".json", R"({"type": "Sprite", "texture": "x.png"})");
            Write("skins/" + s + ".json",
                  R"({"type": "SkinData", "id": ")" + s + R"(", "icon": "skins/icons/)" + s +
                      R"(.json", "material": "materials/)" + s + R"(.json", "isDefault": )" +
                      (s == "A" ? "true" : "false") + "}");
            // The comma goes before each entry but the first, and the closing brackets are added
            // after the loop, so the list reads "skins/A.json", "skins/B.json", "skins/C.json".
            library += std::string(s == "A" ? "" : ", ") + "\"skins/" + s + ".json\"";
        }
        Write("skins/library.json", library + "]}");
        // The same two pointers must be given to Unregister. A null skin is logged as an empty id.
        GameActions::OnSkinEquiped.Register(
            this, this, [this](const auto& skin) { equiped_.push_back(skin ? skin->ID() : ""); });
    }
    // OnSkinEquiped is static and outlives the test, and the lambda holds this, so a handler left
    // behind would write to a destroyed vector.
    ~GarageTest() override { GameActions::OnSkinEquiped.Unregister(this, this); }

    // A owned and equipped, B owned, C locked, saved; then the app starts again.
    void SaveRecordAndRestart() {
        auto library = world->assets().Load<SkinsLibrary>("skins/library.json");
        // Changing the record directly raises no equip event, so equiped_ is still empty when a
        // test opens the garage.
        PlayerData::SkinsSaver& skins = UserPreferences::instance()->playerData.skinsManager;
        skins.Unlock(*library->Find("A"));
        skins.Unlock(*library->Find("B"));
        skins.Equip(*library->Find("A"));
        ASSERT_TRUE(UserPreferences::instance()->Save());
        StartApp();
    }
    UI_SkinsList& OpenGarage() {
        // EXPECT, since ASSERT would need a void function. The returned list lives until the next
        // scene load.
        EXPECT_TRUE(world->LoadScene("scenes/garage.json").ok());
        Frames(1);
        return *world->FindObjectOfType<UI_SkinsList>();
    }
    static std::vector<Tile> States(const UI_SkinsList& list) {
        std::vector<Tile> states;
        for (const auto& ref : list.tiles()) {
            const UI_SkinViewElement& tile = *ref;
            // The three flags add up as 0 or 1, so a tile with no decoration or with two is caught
            // here. The choice below could not tell: no decoration would read as Locked, and
            // Selected wins over Unlocked.
            const int shown = tile.lockedPanel->activeSelf() + tile.unlockedPanel->activeSelf() +
                              tile.selectedPanel->activeSelf();
            EXPECT_EQ(shown, 1) << tile.skin->ID() << " shows one decoration";
            states.push_back(tile.selectedPanel->activeSelf()   ? Tile::Selected
                             : tile.unlockedPanel->activeSelf() ? Tile::Unlocked
                                                                : Tile::Locked);
        }
        return states;
    }
    std::string PreviewMaterial() {
        // The garage scene has a single mesh renderer, so this is the preview car; with no
        // material the result is an empty string.
        auto* renderer = world->FindObjectOfType<engine::MeshRenderer>();
        return renderer->sharedMaterial ? renderer->sharedMaterial->name() : "";
    }

    std::vector<std::string> equiped_;
};

TEST_F(GarageTest, OpeningShowsEachTileAsTheRecordSays) {
    SaveRecordAndRestart();
    UI_SkinsList& list = OpenGarage();
    ASSERT_EQ(list.tiles().size(), 3u);
    std::vector<std::string> ids;
    for (const auto& tile : list.tiles())
        ids.push_back(tile->skin->ID());
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B", "C"}));
    // A is both owned and equipped and shows Selected alone.
    EXPECT_EQ(States(list), (std::vector<Tile>{Tile::Selected, Tile::Unlocked, Tile::Locked}));
    // Every car picture shows the tile's skin.
    for (const auto& tile : list.tiles())
        EXPECT_EQ(tile->carIcons[0]->sprite, tile->skin->Icon());
    EXPECT_EQ(list.tiles()[0]->gameObject().transform().parent(),
              &world->Find("Content")->transform());
}

// One press on a tile: the states after it, the equipped skin on disk and on the preview car,
// and the equip events raised.
struct PressCase {
    const char* what;
    // Index in library order: 0 is A, 1 is B, 2 is C.
    int tile;
    std::vector<Tile> states;
    // Also the expected material of the preview car, as the materials carry the skins' names.
    std::string onDisk;
    std::vector<std::string> equipedEvents;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.what;
}

class GaragePressTest : public GarageTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(GaragePressTest, APressEquipsOnlyAnOwnedSkin) {
    const PressCase& c = GetParam();
    SaveRecordAndRestart();
    UI_SkinsList& list = OpenGarage();
    list.tiles()[static_cast<size_t>(c.tile)]->RequestSkinEquip();
    Frames(1);
    EXPECT_EQ(States(list), c.states) << c.what;
    EXPECT_EQ(RecordOnDisk().skinsManager.Equiped(), c.onDisk) << c.what;
    // Compared as a whole list, so an equip announced twice fails as well as one that is missing.
    EXPECT_EQ(equiped_, c.equipedEvents) << c.what;
    // For the locked case this expects A, not the authored material: opening the garage has
    // already dressed the car.
    EXPECT_EQ(PreviewMaterial(), c.onDisk) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, GaragePressTest,
    ::testing::Values(PressCase{"locked C: nothing changes",
                                2,
                                {Tile::Selected, Tile::Unlocked, Tile::Locked},
                                "A",
                                {}},
                      PressCase{"owned B: B selected, A unlocked, B on disk",
                                1,
                                {Tile::Unlocked, Tile::Selected, Tile::Locked},
                                "B",
                                {"B"}},
                      PressCase{"equipped A again: equipped and saved again, tiles as they were",
                                0,
                                {Tile::Selected, Tile::Unlocked, Tile::Locked},
                                "A",
                                {"A"}}));

TEST_F(GarageTest, ALockedPressWritesNothing) {
    SaveRecordAndRestart();
    UI_SkinsList& list = OpenGarage();
    // With the file gone, its presence afterwards can come only from a new save.
    std::filesystem::remove(RecordFile());
    list.tiles()[2]->RequestSkinEquip();
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(RecordFile()));
    // An owned press is the counterpart that proves the check can see a save; the file is there
    // when the call returns, with no frame in between.
    list.tiles()[1]->RequestSkinEquip();
    EXPECT_TRUE(std::filesystem::exists(RecordFile()));
}

TEST_F(GarageTest, AGarageEnteredAgainHandlesAPressOnce) {
    SaveRecordAndRestart();
    OpenGarage();
    UI_SkinsList& again = OpenGarage();
    Frames(1);
    // A handler left by the first garage would make this 2, and one press could then equip B
    // twice.
    EXPECT_EQ(GameActions::OnSkinEquipRequest.count(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<UI_SkinsList>().size(), 1u);
    again.tiles()[1]->RequestSkinEquip();
    EXPECT_EQ(equiped_, (std::vector<std::string>{"B"}));
    // The last garage's three tiles and preview car listen, and the test.
    EXPECT_EQ(GameActions::OnSkinEquiped.count(), 3u + 1u + 1u);
}

TEST_F(GarageTest, LeavingTheGarageRemovesEveryHandler) {
    SaveRecordAndRestart();
    OpenGarage();
    Write("scenes/empty.json", R"({"objects": []})");
    // Loading a scene replaces the one before, so the list, its tiles and the preview car are
    // gone.
    ASSERT_TRUE(world->LoadScene("scenes/empty.json").ok());
    Frames(1);
    EXPECT_EQ(GameActions::OnSkinEquipRequest.count(), 0u);
    EXPECT_EQ(GameActions::OnSkinEquiped.count(), 1u);  // the test's own
}

TEST_F(GarageTest, AnEmptyLibraryGivesAnEmptyList) {
    // Written over the constructor's library before the garage scene loads it.
    Write("skins/library.json", R"({"type": "SkinsLibrary", "skins": []})");
    UI_SkinsList& list = OpenGarage();
    EXPECT_TRUE(list.tiles().empty());
    EXPECT_EQ(world->Find("Content")->childCount(), 0u);
}

TEST_F(GarageTest, TilesLieInAGridOfEqualCellsRowsCentred) {
    SaveRecordAndRestart();
    UI_SkinsList& list = OpenGarage();
    const auto& t = list.tiles();
    const engine::ui::Rect a = t[0]->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    const engine::ui::Rect b = t[1]->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    const engine::ui::Rect c = t[2]->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    // Three columns and three tiles make one row, so the tops are equal.
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(b.x - a.x, c.x - b.x);
    // Half a unit of rounding is allowed: with a at 0 and 100 wide, b has to start beyond 99.5.
    EXPECT_GT(b.x, a.x + a.width - 0.5f);  // no overlap
    EXPECT_FLOAT_EQ(a.width, c.width);
}

}  // namespace
