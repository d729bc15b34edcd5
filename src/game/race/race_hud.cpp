/*
 * Each frame this works out how far the player and the bots have come along the player's line, and
 * shows it as a bar, markers and a place. Update looks the cars up afresh, lets FindLine measure
 * the line when there is none yet, and hands the fractions to RaceStandings::Place. The finish
 * event fills finished_, which Update reads, so a bot over the line still counts as ahead when its
 * car is gone.
 */
#include "game/race/race_hud.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/path/track_path.hpp"
#include "game/car/car_controller.hpp"
#include "game/foundation/game_actions.hpp"
#include "game/race/finish.hpp"

void RaceHud::OnEnable() {
    GameActions::OnFinishEnter.Register(this, &RaceHud::OnFinishReached);
}

void RaceHud::OnDisable() {
    GameActions::OnFinishEnter.Unregister(this, &RaceHud::OnFinishReached);
}

void RaceHud::SetLevel(int levelNumber) {
    engine::ui::Text* label = levelLabel.get();
    if (!label || !languageController) return;
    label->text = languageController->GetFormatedString("hud_level", levelNumber);
}

void RaceHud::OnFinishReached(CarController& car) {
    const ICarInput* input = car.input.get();
    // A car without an input is not taken for the player; it goes on to the bot branch.
    if (input && !input->BotInput()) {
        // The completed screen shows the place from here on.
        gameObject().SetActive(false);
        return;
    }
    Spawn* spawn = car.SpawnPoint.get();
    if (!spawn) return;
    // One entry per spawn point, however often the event comes for it.
    const bool known =
        std::any_of(finished_.begin(), finished_.end(),
                    [spawn](const engine::Ref<Spawn>& s) { return s.get() == spawn; });
    if (!known) finished_.emplace_back(spawn);
}

// Returns false while the player has no path of at least two points or the world has no finish;
// Update then tries again on the next frame. With several finishes, the first one found ends the
// way.
bool RaceHud::FindLine(const CarController& player) {
    const Spawn* spawn = player.SpawnPoint.get();
    const engine::TrackPath* line = spawn ? spawn->AssignedPath.get() : nullptr;
    const std::vector<Finish*> finishes = world().FindObjectsOfType<Finish>();
    if (!line || line->NumPoints() < 2 || finishes.empty()) return false;
    standings_.SetLine(line->GetPoints(), finishes.front()->transform().position());
    return standings_.HasLine();
}

void RaceHud::PlaceMarker(engine::ui::RectTransform* marker, float fraction) {
    if (!marker) return;
    // Both anchors get the same x, so the marker slides without stretching.
    marker->anchorMin.x = fraction;
    marker->anchorMax.x = fraction;
}

void RaceHud::ShowPlace(int place, int cars) {
    // The text is formatted again only on a change. Both fields start at 0 and a place is at least
    // 1, so the first call gets through.
    if (place == place_ && cars == cars_) return;
    place_ = place;
    cars_ = cars;
    if (!languageController) return;
    placeText_ = languageController->GetFormatedString("hud_place", place, cars);
    if (engine::ui::Text* label = placeLabel.get()) label->text = placeText_;
}

void RaceHud::Update() {
    std::vector<Spawn*> botSpawns;
    for (Spawn* spawn : world().FindObjectsOfType<Spawn>())
        if (spawn->AISpawn) botSpawns.push_back(spawn);

    const CarController* player = nullptr;
    // Runs parallel to botSpawns: a null entry is a bot with no car this frame.
    std::vector<const CarController*> bots(botSpawns.size(), nullptr);
    for (const CarController* car : world().FindObjectsOfType<CarController>()) {
        const ICarInput* input = car->input.get();
        if (!input) continue;
        if (!input->BotInput()) {
            player = car;
            continue;
        }
        const auto at = std::find(botSpawns.begin(), botSpawns.end(), car->SpawnPoint.get());
        if (at != botSpawns.end()) bots[static_cast<size_t>(at - botSpawns.begin())] = car;
    }
    // Without a player's car the bar, the markers and the place keep their last values.
    if (!player || (!standings_.HasLine() && !FindLine(*player))) return;

    playerFraction_ = standings_.Fraction(player->transform().position());
    if (engine::ui::Image* fill = barFill.get()) fill->fillAmount = playerFraction_;
    PlaceMarker(playerMarker.get(), playerFraction_);

    std::vector<float> racing;
    int finishedAhead = 0;
    for (size_t i = 0; i < botSpawns.size(); ++i) {
        const bool over =
            std::any_of(finished_.begin(), finished_.end(),
                        [&](const engine::Ref<Spawn>& s) { return s.get() == botSpawns[i]; });
        // A finished bot's marker stays at the end of the bar. It is left out of `racing`, or it
        // could be counted ahead twice.
        float fraction = 1.0f;
        if (over) {
            finishedAhead += 1;
        } else if (bots[i]) {
            fraction = standings_.Fraction(bots[i]->transform().position());
            racing.push_back(fraction);
        } else {
            // Between its wreck and its return: it is not on the way this frame.
            continue;
        }
        if (i < botMarkers.size()) PlaceMarker(botMarkers[i].get(), fraction);
    }
    for (size_t i = 0; i < botMarkers.size(); ++i) {
        engine::ui::RectTransform* marker = botMarkers[i].get();
        if (marker) marker->gameObject().SetActive(i < botSpawns.size());
    }
    // The extra car is the player. With three bots, one finished and the others at 0.6 and 0.3, a
    // player at 0.5 is third of 4.
    ShowPlace(RaceStandings::Place(playerFraction_, racing, finishedAhead),
              static_cast<int>(botSpawns.size()) + 1);
}
