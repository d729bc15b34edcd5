/*
 * Gives a UI test its own engine world on a 540 x 960 screen, with helpers that build canvases and
 * rectangles, send pointer input and note what was heard. The constructor registers the types,
 * points the world at a temporary asset folder and adds the input and event systems. Tests then
 * write scenes into that folder or build objects in code. A pointer helper queues one event and
 * runs a frame, so its effects can be checked as soon as it returns. The destructor takes down the
 * world and then the folder.
 */
#include "ui_test_support.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include <fstream>

#include "engine/device/screen.hpp"
#include "engine/input/input_event.hpp"
#include "engine/tween/register_tween_types.hpp"
#include "engine/ui/register_ui_types.hpp"

namespace uitest {

// Adds a line such as "Down 100,100" to events and a copy of the data to seen, so later changes to
// the event do not alter the record. A null event is noted as text alone, which leaves seen one
// entry shorter.
void Recorder::Note(const char* kind, engine::ui::PointerEventData* e) {
    if (e) seen.push_back({e->pointerId, e->position, e->delta, e->pressPosition, e->dragging});
    events.push_back(e ? fmt::format("{} {},{}", kind, e->position.x, e->position.y)
                       : std::string(kind) + " null");
}

// The process id and test name in the path keep test processes running side by side out of each
// other's files. The test name is available because the fixture is constructed while its test is
// current.
UiWorld::UiWorld() {
    dir_ = std::filesystem::temp_directory_path() /
           ("springshot-ui-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left under the same name, so a test sees just the files
    // it writes.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::RegisterCoreTypes(registry_);
    engine::ui::RegisterUiTypes(registry_);
    engine::tween::RegisterTweenTypes(registry_);
    // Scene data refers to components by these strings, so the test's own types must be registered
    // before a scene that uses them is loaded.
    registry_.Register<Recorder>("Recorder");
    registry_.Register<DownCounter>("DownCounter");
    world_ = std::make_unique<engine::World>(registry_, engine::Project{},
                                             engine::WorldOptions{.assetsRoot = dir_});
    engine::Screen::Of(*world_).SetSize(540, 960);
    // The world owns both systems; input_ and events_ are plain pointers that are valid as long as
    // it lives.
    input_ = world_->AddSystem(std::make_unique<engine::Input>());
    events_ = world_->AddSystem(std::make_unique<engine::ui::EventSystem>());
}

UiWorld::~UiWorld() {
    // The world goes first, so that nothing in it outlives the asset folder it was given.
    world_.reset();
    std::filesystem::remove_all(dir_);
}

void UiWorld::WriteAsset(const std::string& path, const std::string& text) {
    const std::filesystem::path file = dir_ / path;
    // An ofstream does not create folders, so a path such as "scenes/surface.json" needs its
    // parent made first.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // following LoadScene. An existing file is replaced.
    std::ofstream(file) << text;
}

engine::ui::Canvas& UiWorld::AddCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* go = world_->CreateGameObject(name);
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return *canvas;
}

// New children go after their earlier siblings, so the order of calls decides what lies on top.
// The pivot keeps its default; a test that needs another sets it on the returned object.
engine::GameObject& UiWorld::AddRect(engine::GameObject& parent, const std::string& name,
                                     engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                     engine::Vector2 sizeDelta, engine::Vector2 anchoredPosition) {
    engine::GameObject* go = world_->CreateGameObject(name);
    go->transform().SetParent(&parent.transform(), false);
    auto* rt = go->AddComponent<engine::ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = sizeDelta;
    rt->anchoredPosition = anchoredPosition;
    return *go;
}

engine::ui::Image& UiWorld::AddImage(engine::GameObject& parent, const std::string& name,
                                     engine::Color color) {
    // Anchors at opposite corners make the image follow the size of its parent.
    engine::GameObject& go = AddRect(parent, name, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* image = go.AddComponent<engine::ui::Image>();
    image->color = color;
    return *image;
}

// Running the frame here keeps a press, a move and a release in separate frames. The id must be
// the same in all three for them to count as one pointer.
void UiWorld::Press(engine::Vector2 p, int id) {
    input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerDown, id, p));
    Frame();
}
void UiWorld::Move(engine::Vector2 p, int id) {
    input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerMove, id, p));
    Frame();
}
void UiWorld::Release(engine::Vector2 p, int id) {
    input_->Enqueue(engine::InputEvent::Pointer(engine::InputEvent::Kind::PointerUp, id, p));
    Frame();
}

}  // namespace uitest
