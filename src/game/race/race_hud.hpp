#pragma once
// The heads-up display of a race: the level's number, a bar of the player's way to the finish
// with a marker for the player and one for each bot, and the player's place among all the cars.
// The race controller creates it at the level start and hands it the level's number; it goes
// when the player's car crosses the finish, where the completed screen takes over. The way is
// the player's line up to the finish (RaceStandings); a bot keeps its marker through being
// re-created, since it is known by its spawn point.
//
//   {"type": "RaceHud", "languageController": "assets/languages/language_controller.json",
//    "levelLabel": "@level", "placeLabel": "@place", "barFill": "@fill",
//    "playerMarker": "@me", "botMarkers": ["@bot1", "@bot2"]}

#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/spawn.hpp"
#include "game/localisation/language_controller.hpp"
#include "game/race/race_standings.hpp"

class CarController;

class RaceHud : public engine::Behaviour {
public:
    engine::AssetRef<LanguageController> languageController;
    engine::Ref<engine::ui::Text> levelLabel;
    engine::Ref<engine::ui::Text> placeLabel;
    // Filled to the player's share of the way.
    engine::Ref<engine::ui::Image> barFill;
    // Children of the bar: their anchors slide from its left edge (the start) to its right.
    engine::Ref<engine::ui::RectTransform> playerMarker;
    // One per bot spawn point in the order they are found; the spare ones are hidden.
    std::vector<engine::Ref<engine::ui::RectTransform>> botMarkers;

    // The number shown as "LEVEL n"; counts on past the last level.
    void SetLevel(int levelNumber);
    // The player's place, 1 for the lead; 0 before the player's car is found.
    int place() const { return place_; }
    int cars() const { return cars_; }
    float playerFraction() const { return playerFraction_; }
    const std::string& placeText() const { return placeText_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Reflect(V& v) {
        v.Field("languageController", languageController);
        v.Field("levelLabel", levelLabel);
        v.Field("placeLabel", placeLabel);
        v.Field("barFill", barFill);
        v.Field("playerMarker", playerMarker);
        v.Field("botMarkers", botMarkers);
    }

private:
    void OnFinishReached(CarController& car);
    bool FindLine(const CarController& player);
    void ShowPlace(int place, int cars);
    static void PlaceMarker(engine::ui::RectTransform* marker, float fraction);

    RaceStandings standings_;
    // Spawn points of the bots over the finish, in the order they crossed.
    std::vector<engine::Ref<Spawn>> finished_;
    int place_ = 0;
    int cars_ = 0;
    float playerFraction_ = 0.0f;
    std::string placeText_;
};
