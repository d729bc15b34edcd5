#include "app/autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/autopilot_finger.hpp"
#include "engine/core/world.hpp"
#include "engine/device/screen.hpp"
#include "engine/input/input.hpp"
#include "engine/path/track_path.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/car/car_controller.hpp"
#include "game/car/screen_flick_input.hpp"
#include "game/ui/ui_level_completed.hpp"
#include "game/ui/ui_main_menu.hpp"
#include "game/ui/ui_tutorial.hpp"
#include "sdk/ads/mediation_sdk.hpp"
#include "sdk/ads/sandbox_ads_view.hpp"

namespace app {

namespace {

using engine::Vector2;
using engine::Vector3;

// The nearest vertex point of a path to a position, in the horizontal plane.
float DistanceToPath(const engine::TrackPath& path, const Vector3& at) {
    float best = std::numeric_limits<float>::max();
    for (const Vector3& p : path.GetPoints())
        best = std::min(best, glm::length(Vector2(p.x - at.x, p.z - at.z)));
    return best;
}

const engine::TrackPath* PathFor(CarController& car, engine::World& world) {
    if (Spawn* spawn = car.SpawnPoint.get()) {
        if (const engine::TrackPath* own = spawn->AssignedPath.get()) return own;
    }
    const Vector3 at = car.transform().position();
    const engine::TrackPath* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (engine::TrackPath* path : world.FindObjectsOfType<engine::TrackPath>()) {
        const float d = DistanceToPath(*path, at);
        if (d < best) best = d, nearest = path;
    }
    return nearest;
}

// Whether there is ground under the straight line from `from` to `to` and `overrun` beyond it,
// but for stretches no longer than `jumpable` that a flick hops over (`hops` tells whether it
// has to).
bool GroundAllTheWay(engine::World& world, engine::LayerMask ground, const Vector3& from,
                     const Vector3& to, float overrun, float jumpable, bool& hops) {
    hops = false;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    Vector3 along{to.x - from.x, 0.0f, to.z - from.z};
    const float length = glm::length(along);
    if (!physics || length < 1e-3f) return true;
    along /= length;
    constexpr float kStep = 0.4f;
    float missing = 0.0f;
    for (float d = kStep; d <= length + overrun; d += kStep) {
        const Vector3 probe = from + along * d + Vector3(0.0f, 2.0f, 0.0f);
        if (physics->Raycast(probe, -engine::kVectorUp, 6.0f, ground,
                             engine::QueryTriggerInteraction::Ignore)) {
            missing = 0.0f;
        } else {
            hops = true;
            if ((missing += kStep) > jumpable || d > length)
                return false;  // too wide to hop, or no ground to land on
        }
    }
    return true;
}

// Across the way from `from` to `to`, to its right.
Vector3 SideOf(const Vector3& from, const Vector3& to) {
    const Vector3 along = glm::normalize(Vector3(to.x - from.x, 0.0f, to.z - from.z));
    return {along.z, 0.0f, -along.x};
}

// Whether a solid hazard stands at the car's height on the straight way from `from` to `to`:
// rays from the car's middle and from both its sides.
bool HazardInTheWay(engine::World& world, engine::LayerMask hazards, const Vector3& from,
                    const Vector3& to, const Autopilot::Settings& settings) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    Vector3 along{to.x - from.x, 0.0f, to.z - from.z};
    const float length = glm::length(along);
    if (!physics || length < 1e-3f) return false;
    along /= length;
    const Vector3 side = SideOf(from, to) * settings.carHalfWidth;
    for (const float s : {-1.0f, 0.0f, 1.0f}) {
        const Vector3 origin = from + side * s + engine::kVectorUp * settings.hazardHeight;
        if (physics->Raycast(origin, along, length, hazards,
                             engine::QueryTriggerInteraction::Ignore))
            return true;
    }
    return false;
}

// Whether the first hazard on the straight way from the car's middle gives way to a flick: a
// loose body, such as a wall's bricks, not a fixed one or one moved on a path.
bool LooseHazardAhead(engine::World& world, engine::LayerMask hazards, const Vector3& from,
                      const Vector3& to, const Autopilot::Settings& settings) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    Vector3 along{to.x - from.x, 0.0f, to.z - from.z};
    const float length = glm::length(along);
    engine::RaycastHit hit;
    if (!physics || length < 1e-3f ||
        !physics->Raycast(from + engine::kVectorUp * settings.hazardHeight, along / length, hit,
                          length, hazards, engine::QueryTriggerInteraction::Ignore))
        return false;
    const engine::Rigidbody* body = hit.rigidbody();
    return body && !body->isKinematic();
}

// Whether there is ground on both sides of `at`, across the way from `from`, far enough out
// that a car aimed there does not hang over the edge.
bool GroundBeside(engine::World& world, engine::LayerMask ground, const Vector3& from,
                  const Vector3& at, float margin) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    Vector3 along{at.x - from.x, 0.0f, at.z - from.z};
    const float length = glm::length(along);
    if (!physics || length < 1e-3f) return true;
    const Vector3 side = SideOf(from, at) * margin;
    for (const float s : {-1.0f, 1.0f}) {
        const Vector3 probe = at + side * s + Vector3(0.0f, 2.0f, 0.0f);
        if (!physics->Raycast(probe, -engine::kVectorUp, 6.0f, ground,
                              engine::QueryTriggerInteraction::Ignore))
            return false;
    }
    return true;
}

// The moving body (a platform) under `at`, if the ground there is one.
const engine::Rigidbody* MovingGroundAt(engine::World& world, engine::LayerMask ground,
                                        const Vector3& at) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    engine::RaycastHit hit;
    if (!physics || !physics->Raycast(at + Vector3(0.0f, 2.0f, 0.0f), -engine::kVectorUp, hit, 6.0f,
                                      ground, engine::QueryTriggerInteraction::Ignore))
        return nullptr;
    const engine::Rigidbody* body = hit.rigidbody();
    return body && body->isKinematic() ? body : nullptr;
}

// The button whose click is bound to `operation` of `target`, when one is on screen.
engine::ui::Button* ButtonBoundTo(engine::World& world, const engine::Object& target,
                                  const std::string& operation) {
    for (engine::ui::Button* button : world.FindObjectsOfType<engine::ui::Button>()) {
        for (const engine::EventBinding& b : button->onClick.bindings()) {
            if (b.target.object() == &target && b.op && b.op->name == operation) return button;
        }
    }
    return nullptr;
}

}  // namespace

float Autopilot::Range(float lo, float hi) {
    // 24 random bits, as the game's own source draws them, so every library gives the same run.
    const float unit = static_cast<float>(random_() >> 40) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * unit;
}

float Autopilot::HumanError(float limit) {
    return limit * (Range(-1.0f, 1.0f) + Range(-1.0f, 1.0f)) * 0.5f;
}

float Autopilot::Settings::Scaled(float poor, float good) const {
    const float s = std::clamp(skill, 0.0f, 1.0f);
    return poor + (good - poor) * s;
}

bool Autopilot::PlayFromMenu(engine::World& world) {
    UI_MainMenu* menu = world.FindObjectOfType<UI_MainMenu>();
    if (!menu) {
        menuFrames_ = 0;
        return false;
    }
    const int frame = menuFrames_++;
    if (frame < settings_.menuSettleFrames ||
        (frame - settings_.menuSettleFrames) % settings_.menuRetryFrames != 0) {
        return true;
    }
    engine::ui::Button* play = ButtonBoundTo(world, *menu, "OnGameStart");
    const auto* rect = play ? play->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect && play->IsInteractable()) Tap(rect->GetScreenRect().center());
    return true;
}

bool Autopilot::ContinueFromResult(engine::World& world) {
    UI_LevelCompleted* result = world.FindObjectOfType<UI_LevelCompleted>();
    if (!result) {
        resultFor_ = 0.0f;
        return false;
    }
    if (settings_.stayOnResult) {
        handedOver_ = true;
        return true;
    }
    if (resultFor_ == 0.0f) nextPress_ = settings_.resultSettle;
    resultFor_ += static_cast<float>(world.time().unscaledDeltaTime);
    if (resultFor_ < nextPress_) return true;
    nextPress_ = resultFor_ + settings_.resultRetry;
    // The same press a person makes, through the UI event system.
    engine::ui::Button* next = ButtonBoundTo(world, *result, "PlayNextLevel");
    const auto* rect = next ? next->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (rect && next->IsInteractable()) Tap(rect->GetScreenRect().center());
    return true;
}

bool Autopilot::CloseAdvert(engine::World& world, float realDelta) {
    const sdk::ads::MediationSdk& sdk = sdk::ads::MediationSdk::Of(world);
    if (!sdk.showing()) {
        closeFor_ = 0.0f;
        return false;
    }
    // Where nobody closes adverts, they close by themselves: the autopilot only watches.
    const sdk::ads::SandboxAdsView* view = world.FindObjectOfType<sdk::ads::SandboxAdsView>();
    const engine::GameObject* close = view ? view->closeButton() : nullptr;
    if (!sdk.interactive() || !close || !close->activeInHierarchy()) {
        closeFor_ = 0.0f;
        return true;
    }
    closeFor_ += realDelta;
    if (closeFor_ < settings_.advertClose) return true;
    closeFor_ = 0.0f;
    if (const auto* rect = close->GetComponent<engine::ui::RectTransform>())
        Tap(rect->GetScreenRect().center());
    return true;
}

bool Autopilot::DismissTutorial(engine::World& world) {
    if (!world.FindObjectOfType<UI_Tutorial>()) {
        tutorialFor_ = 0.0f;
        return false;
    }
    tutorialFor_ += static_cast<float>(world.time().unscaledDeltaTime);
    if (tutorialFor_ < settings_.tutorialSettle) return true;
    // Anywhere on the screen; the middle is where the drags start.
    const engine::Screen& screen = engine::Screen::Of(world);
    Tap({screen.width() * 0.5f, screen.height() * 0.6f});
    tutorialFor_ = 0.0f;
    return true;
}

void Autopilot::Tap(engine::Vector2 at) {
    using Kind = engine::InputEvent::Kind;
    planned_.push_back(engine::InputEvent::Pointer(Kind::PointerDown, 0, at));
    planned_.push_back(engine::InputEvent::Pointer(Kind::PointerUp, 0, at));
}

CarController* Autopilot::PlayerCar(engine::World& world) const {
    // The car driven last, while it is whole; a new one is looked for only after a crash.
    if (CarController* last = car_.get();
        last && !last->isDestroyed && last->isActiveAndEnabled()) {
        const ICarInput* input = last->input.get();
        if (input && !input->BotInput()) return last;
    }
    for (CarController* car : world.FindObjectsOfType<CarController>()) {
        const ICarInput* input = car->input.get();
        if (input && !input->BotInput() && !car->isDestroyed) return car;
    }
    return nullptr;
}

void Autopilot::Poll(engine::Input& input, engine::World& world) {
    // Real time: the game's stands still under an advert.
    const double now = world.time().realtimeSinceStartup;
    const auto realDelta = static_cast<float>(now - lastRealTime_);
    lastRealTime_ = now;
    if (!planned_.empty()) {
        PressAutopilotFinger(input, planned_.front());
        planned_.pop_front();
        return;
    }
    if (CloseAdvert(world, realDelta)) return;
    if (handedOver_) return;
    if (PlayFromMenu(world)) return;
    if (ContinueFromResult(world)) return;
    if (DismissTutorial(world)) return;
    CarController* car = PlayerCar(world);
    const ICarInput* carInput = car ? car->input.get() : nullptr;
    if (!car || !carInput || !carInput->InputEnabled() || !car->CanFlick()) {
        readyFor_ = 0.0f;
        reaction_ = -1.0f;
        return;
    }
    if (reaction_ < 0.0f) {
        const float mean = settings_.Scaled(settings_.slowReaction, settings_.quickReaction);
        reaction_ = mean * (1.0f + Range(-settings_.reactionSpread, settings_.reactionSpread));
        if (car_.get() != car) {
            if (!firstCar_) reaction_ += Range(0.0f, settings_.breather);
            car_ = car;
            firstCar_ = false;
        }
    }
    readyFor_ += static_cast<float>(world.time().unscaledDeltaTime);
    if (readyFor_ < reaction_) return;
    if (PlanDrag(*car, world)) {
        waited_ = 0.0f;
        readyFor_ = 0.0f;
        reaction_ = -1.0f;
    } else {
        // Watching the gap: look again shortly.
        waited_ += readyFor_ - reaction_ + settings_.lookAgain;
        readyFor_ = reaction_ - settings_.lookAgain;
    }
}

bool Autopilot::PlanDrag(CarController& car, engine::World& world) {
    const engine::TrackPath* path = PathFor(car, world);
    const auto* flickInput = dynamic_cast<const ScreenFlickInput*>(car.input.get());
    if (!path || !flickInput) return true;
    const Vector3 at = car.transform().position();
    const PlayerMovement* movement = car.movement.get();
    const bool patient = movement && waited_ < settings_.patience;

    // The furthest point ahead within reach with ground all the way to it and no hazard in the
    // way, or beside it the nearest way round a hazard that blocks it; else, out of patience,
    // any point within reach (round a hazard at a slant, to glance off it); else the first one
    // ahead, aimed at from reach.
    const int trap = world.project().LayerIndex("Trap");
    const engine::LayerMask hazards{trap < 0 ? 0u : 1u << static_cast<unsigned>(trap)};
    const engine::LayerMask ground = movement ? movement->GroundMask : engine::LayerMask{};
    Vector3 target{0.0f};
    float progress = 0.0f;  // the z of the path point the target stands for
    bool found = false, hops = false, targetHops = false;
    const Vector3* reachable = nullptr;
    const Vector3* firstAhead = nullptr;
    const Vector3* blocked = nullptr;
    bool swerving = false;
    for (const Vector3& p : path->GetPoints()) {
        if (p.z <= at.z + 1.0f) continue;
        if (!firstAhead) firstAhead = &p;
        const float d = glm::length(Vector2(p.x - at.x, p.z - at.z));
        if (d > settings_.reach) continue;
        if (!reachable || p.z > reachable->z) reachable = &p;
        if (!patient || (found && p.z <= progress) ||
            !GroundAllTheWay(world, ground, at, p, settings_.overrun, settings_.jumpable, hops))
            continue;
        if (!HazardInTheWay(world, hazards, at, p, settings_)) {
            target = p, progress = p.z, found = true, targetHops = hops;
            continue;
        }
        if (!blocked || p.z > blocked->z) blocked = &p;
        const Vector3 side = SideOf(at, p);
        for (int k = 1; k <= settings_.detours && !(found && progress == p.z); ++k) {
            for (const float s : {-1.0f, 1.0f}) {
                const Vector3 q = p + side * (s * settings_.detourStep * static_cast<float>(k));
                if (glm::length(Vector2(q.x - at.x, q.z - at.z)) > settings_.reach ||
                    std::abs(engine::SignedAngle(engine::kVectorForward, q - at,
                                                 engine::kVectorUp)) > flickInput->maximalAngle ||
                    !GroundAllTheWay(world, ground, at, q, settings_.overrun, settings_.jumpable,
                                     hops) ||
                    !GroundBeside(world, ground, at, q, settings_.edgeMargin) ||
                    HazardInTheWay(world, hazards, at, q, settings_))
                    continue;
                target = q, progress = p.z, found = true, targetHops = hops;
                break;
            }
        }
    }
    if (!found && patient && reachable) return false;  // a gap or a hazard: wait for a way
    if (!found && reachable && HazardInTheWay(world, hazards, at, *reachable, settings_))
        blocked = reachable;
    if (!found && blocked) {
        // Nose to a hazard with no way round: the steepest and strongest slant the flick allows,
        // sliding off it to the side the car stands out to (or the other, where there is road),
        // and on to that side again until it is round.
        const Vector3 side = SideOf(at, *blocked);
        if (swerve_ == 0.0f) swerve_ = glm::dot(at - *blocked, side) < 0.0f ? -1.0f : 1.0f;
        const float slant = glm::radians(flickInput->maximalAngle);
        bool sideways = false;
        for (const float s : {swerve_, -swerve_}) {
            target = at + Vector3(s * std::sin(slant), 0.0f, std::cos(slant)) * settings_.reach;
            if (GroundBeside(world, ground, at, target, settings_.edgeMargin)) {
                swerve_ = s;
                sideways = true;
                break;
            }
        }
        // A wall across the whole road: a slant would leave the road, and the bricks give way,
        // so the flick goes straight through them.
        if (!sideways && LooseHazardAhead(world, hazards, at, *blocked, settings_))
            target = *blocked;
        else
            swerving = true;
        found = true;
    }
    if (!found && (reachable || firstAhead)) {
        target = reachable ? *reachable : *firstAhead;
        found = true;
    }
    if (!found) return true;  // past the end of the path
    if (!swerving) swerve_ = 0.0f;
    // Onto a moving platform, aim at its middle where it will be when the car lands: it moves on
    // while the finger pulls back and the car crosses, and a point near its edge, or where its
    // middle is now, is sea by then.
    if (const engine::Rigidbody* deck = MovingGroundAt(world, ground, target);
        deck && deck != MovingGroundAt(world, ground, at)) {
        const float lead =
            settings_.Scaled(settings_.slowDrag, settings_.quickDrag) + settings_.deckLead;
        const Vector3 middle = deck->transform().position() + deck->velocity() * lead;
        target = {middle.x, target.y, middle.z};
        targetHops = false;
    }

    const Vector3 toTarget{target.x - at.x, 0.0f, target.z - at.z};
    const float distance = std::min(glm::length(toTarget), settings_.reach);
    const float strengthError =
        settings_.Scaled(settings_.poorStrengthError, settings_.goodStrengthError);
    const float headingError =
        settings_.Scaled(settings_.poorHeadingError, settings_.goodHeadingError);
    // Over a gap a person flicks a little harder: falling short is worse than running on.
    const float wanted =
        (distance + (targetHops ? settings_.hopMargin : 0.0f)) / settings_.fullDragDistance;
    const float strength = std::clamp(wanted * (1.0f + HumanError(strengthError)), 0.2f, 1.0f);
    const float heading =
        std::clamp(engine::SignedAngle(engine::kVectorForward, toTarget, engine::kVectorUp) +
                       HumanError(headingError),
                   -flickInput->maximalAngle, flickInput->maximalAngle);
    const Vector3 s = engine::RotateAroundUp(engine::kVectorForward, heading) * strength;

    // A drag back by s: the finger moves opposite to the flick, a full drag being flickingSize
    // pixels long. The first move passes the drag threshold, and the drag starts there.
    const engine::Screen& screen = engine::Screen::Of(world);
    const Vector2 press{screen.width() * 0.5f, screen.height() * 0.6f};
    const Vector2 back = -Vector2(s.x, s.z);
    const Vector2 start = press + glm::normalize(back) * 12.0f;
    const Vector2 end = start + back * flickInput->flickingSize;
    using Kind = engine::InputEvent::Kind;
    planned_.push_back(engine::InputEvent::Pointer(Kind::PointerDown, 0, press));
    planned_.push_back(engine::InputEvent::Pointer(Kind::PointerMove, 0, start));
    const float frame = std::max(1e-3f, static_cast<float>(world.time().unscaledDeltaTime));
    const int dragFrames = std::max(
        2, static_cast<int>(settings_.Scaled(settings_.slowDrag, settings_.quickDrag) / frame));
    for (int i = 1; i <= dragFrames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(dragFrames);
        planned_.push_back(
            engine::InputEvent::Pointer(Kind::PointerMove, 0, start + (end - start) * t));
    }
    planned_.push_back(engine::InputEvent::Pointer(Kind::PointerUp, 0, end));
    return true;
}

}  // namespace app
