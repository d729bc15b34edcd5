// The race's heads-up display: each car's share of the way along the player's line, the place
// that makes (cars over the finish first), and the display as a level shows it: the level's
// number, the markers on the bar and the localised place, through bots re-created and the
// player's finish.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/race/race_hud.hpp"
#include "game/race/race_standings.hpp"
#include "race_app_fixture.hpp"

namespace {

using engine::Vector3;

// A line that runs 40 m along +z, then 30 m along +x: the finish stands 10 m into the second leg.
RaceStandings Bend() {
    RaceStandings standings;
    standings.SetLine({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {15, 0, 40}, {30, 0, 40}},
                      {10, 0.5f, 41});
    return standings;
}

struct WayCase {
    const char* what;
    Vector3 at;
    float fraction;
};

class RaceStandingsWayTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(RaceStandingsWayTest, ACarsShareIsItsNearestPointOnTheLineUpToTheFinish) {
    const RaceStandings standings = Bend();
    ASSERT_NEAR(standings.FinishAlong(), 50.0f, 1e-4f);
    EXPECT_NEAR(standings.Fraction(GetParam().at), GetParam().fraction, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cars, RaceStandingsWayTest,
    ::testing::Values(WayCase{"at the start", {0, 0, 0}, 0.0f},
                      WayCase{"behind the start", {0, 0, -5}, 0.0f},
                      WayCase{"beside the line, halfway up the first leg", {2.5f, 0.3f, 20}, 0.4f},
                      WayCase{"into the second leg", {5, 0, 39}, 0.9f},
                      WayCase{"fallen under the road keeps its place", {5, -6, 40}, 0.9f},
                      WayCase{"past the finish", {25, 0, 40}, 1.0f}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RaceStandingsTest, ThePlaceCountsTheCarsOverTheFinishAndTheRacingCarsAhead) {
    struct Case {
        float player;
        std::vector<float> racing;
        int finished;
        int place;
    };
    for (const Case& c :
         {Case{0.5f, {}, 0, 1}, Case{0.5f, {0.2f, 0.4f}, 0, 1}, Case{0.5f, {0.7f, 0.4f}, 0, 2},
          Case{0.5f, {0.7f, 0.9f}, 0, 3}, Case{0.5f, {0.1f}, 2, 3}, Case{0.5f, {0.5f}, 0, 1}}) {
        EXPECT_EQ(RaceStandings::Place(c.player, c.racing, c.finished), c.place)
            << c.player << " with " << c.racing.size() << " racing, " << c.finished << " over";
    }
    // Without a line every car stands at the start.
    EXPECT_EQ(RaceStandings{}.Fraction({3, 0, 9}), 0.0f);
}

class RaceHudTest : public raceapp::RaceAppTest {
protected:
    RaceHudTest() {
        Write("en.ini", "[hud_level]\ntext=LEVEL {0}\n[hud_place]\ntext=PLACE {0}/{1}\n");
        Write("languages.json", R"({"type": "LanguageController",
            "languagesData": [{"language": "English", "textAsset": "assets/en.ini"}]})");
        Write("prefabs/hud.json", R"({"name": "HUD", "components": [
          {"type": "RaceHud", "languageController": "assets/languages.json", "levelLabel": "@level",
           "placeLabel": "@place", "playerMarker": "@me", "botMarkers": ["@b1", "@b2", "@b3"]}],
          "children": [
           {"@id": "level", "name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
           {"@id": "place", "name": "Place", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
           {"@id": "me", "name": "Me", "components": [{"type": "RectTransform"}]},
           {"@id": "b1", "name": "B1", "components": [{"type": "RectTransform"}]},
           {"@id": "b2", "name": "B2", "components": [{"type": "RectTransform"}]},
           {"@id": "b3", "name": "B3", "components": [{"type": "RectTransform"}]}]})");
        // The third level of the list: a straight 100 m line with the finish at 80 m.
        Write("scenes/level3.json", R"({"objects": [
          {"prefab": "prefabs/game_controller.json"},
          {"@id": "line", "name": "Player Line", "components": [{"type": "TrackPath",
            "spacing": 5, "controlPoints": [[0, 0, 0], [0, 0, 30], [0, 0, 70], [0, 0, 100]]}]},
          {"name": "Finish", "transform": {"position": [0, 0, 80]}, "components": [{"type": "Finish"}]},
          {"name": "Bot 1", "transform": {"position": [-2, 0, 0]},
           "components": [{"type": "Spawn", "AISpawn": true, "AssignedPath": "@line"}]},
          {"name": "Player", "components": [{"type": "Spawn", "AISpawn": false, "AssignedPath": "@line"}]},
          {"name": "Bot 2", "transform": {"position": [2, 0, 0]},
           "components": [{"type": "Spawn", "AISpawn": true, "AssignedPath": "@line"}]}]})");
        WriteController(R"("hudTemplate": "assets/prefabs/hud.json")");
    }
    RaceHud* Hud() const { return world_->FindObjectOfType<RaceHud>(); }
    static float Marker(const engine::Ref<engine::ui::RectTransform>& marker) {
        return marker ? marker->anchorMin.x : -1.0f;
    }
    static void Put(CarController& car, float z) { car.transform().SetPosition({0, 0.5f, z}); }
};

TEST_F(RaceHudTest, ItShowsTheLevelTheWayAndThePlaceUntilThePlayerFinishes) {
    Play("scenes/level3.json");
    RaceHud* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // The saved level is the first; the scene opened is the list's third.
    EXPECT_EQ(hud->levelLabel->text, "LEVEL 3");

    Put(Player(), 40);
    Put(*Cars(true)[0], 60);
    Put(*Cars(true)[1], 20);
    Frames(1);
    EXPECT_NEAR(hud->playerFraction(), 0.5f, 1e-3f);
    EXPECT_NEAR(Marker(hud->playerMarker), 0.5f, 1e-3f);
    EXPECT_NEAR(Marker(hud->botMarkers[0]), 0.75f, 1e-3f);
    EXPECT_NEAR(Marker(hud->botMarkers[1]), 0.25f, 1e-3f);
    EXPECT_FALSE(hud->botMarkers[2]->gameObject().activeSelf()) << "no third bot";
    EXPECT_EQ(hud->place(), 2);
    EXPECT_EQ(hud->placeLabel->text, "PLACE 2/3");

    // The first bot crosses, falls off the end and comes back at its spawn: still ahead.
    CarController& first = *Cars(true)[0];
    const engine::Ref<Spawn> firstSpawn = first.SpawnPoint;
    Put(first, 81);
    GameActions::OnFinishEnter.Raise(first);
    first.Destroy();
    Frames(1);
    EXPECT_EQ(hud->place(), 2);
    EXPECT_NEAR(Marker(hud->botMarkers[0]), 1.0f, 1e-3f);
    // The second passes the player.
    for (CarController* bot : Cars(true))
        if (bot->SpawnPoint.get() != firstSpawn.get()) Put(*bot, 45);
    Frames(1);
    EXPECT_EQ(hud->place(), 3);
    EXPECT_EQ(hud->placeLabel->text, "PLACE 3/3");

    GameActions::OnFinishEnter.Raise(Player());
    EXPECT_FALSE(hud->gameObject().activeSelf()) << "the completed screen takes over";
}

}  // namespace
