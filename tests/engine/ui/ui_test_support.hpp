#pragma once
// A headless world with the UI types, Input and the event system on a 540 x 960 screen, over a
// scratch assets folder; helpers that build canvases in code and drive the pointer.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_handlers.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/rect_transform.hpp"

namespace uitest {

constexpr double kFrame = 1.0 / 60.0;

// Writes down every pointer event it is handed through bound operations, as "Kind x,y".
class Recorder : public engine::Behaviour {
public:
    // What the event data said at each call; it is the event system's, and only lent.
    struct Seen {
        int pointerId;
        engine::Vector2 position, delta, pressPosition;
        bool dragging;
    };
    std::vector<std::string> events;
    std::vector<Seen> seen;
    std::vector<float> strengths;

    void OnPointerDown(engine::ui::PointerEventData* e) { Note("Down", e); }
    void OnPointerUp(engine::ui::PointerEventData* e) { Note("Up", e); }
    void OnPointerClick(engine::ui::PointerEventData* e) { Note("Click", e); }
    void OnBeginDrag(engine::ui::PointerEventData* e) { Note("BeginDrag", e); }
    void OnDrag(engine::ui::PointerEventData* e) { Note("Drag", e); }
    void OnEndDrag(engine::ui::PointerEventData* e) { Note("EndDrag", e); }
    void Strength(float s) { strengths.push_back(s); }

    template <class V>
    void Reflect(V& v) {
        v.Operation("OnPointerDown", &Recorder::OnPointerDown);
        v.Operation("OnPointerUp", &Recorder::OnPointerUp);
        v.Operation("OnPointerClick", &Recorder::OnPointerClick);
        v.Operation("OnBeginDrag", &Recorder::OnBeginDrag);
        v.Operation("OnDrag", &Recorder::OnDrag);
        v.Operation("OnEndDrag", &Recorder::OnEndDrag);
        v.Operation("Strength", &Recorder::Strength);
    }

private:
    void Note(const char* kind, engine::ui::PointerEventData* e);
};

// Handles pointer-down in code and counts it.
class DownCounter : public engine::Behaviour, public engine::ui::IPointerDownHandler {
public:
    int downs = 0;
    void HandlePointerDown(engine::ui::PointerEventData&) override { ++downs; }
};

class UiWorld : public ::testing::Test {
protected:
    UiWorld();
    ~UiWorld() override;

    engine::World& world() { return *world_; }
    // Writes a file under the scratch assets folder.
    void WriteAsset(const std::string& path, const std::string& text);

    engine::ui::Canvas& AddCanvas(const std::string& name, int sortingOrder = 0);
    // A child with a rectangle: anchored at `anchorMin`..`anchorMax`, pivot at the centre.
    engine::GameObject& AddRect(engine::GameObject& parent, const std::string& name,
                                engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 sizeDelta = engine::Vector2(0.0f),
                                engine::Vector2 anchoredPosition = engine::Vector2(0.0f));
    // A full-parent image of that colour.
    engine::ui::Image& AddImage(engine::GameObject& parent, const std::string& name,
                                engine::Color color = {1.0f, 1.0f, 1.0f, 1.0f});

    void Press(engine::Vector2 p, int id = 0);
    void Move(engine::Vector2 p, int id = 0);
    void Release(engine::Vector2 p, int id = 0);
    void Frame() { world_->Step(kFrame); }

    std::filesystem::path dir_;
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_ = nullptr;
    engine::ui::EventSystem* events_ = nullptr;
};

}  // namespace uitest
