#pragma once
// The game's world as the program builds it, for a test: every type registered, the shipped
// project and assets, saves in a folder of the test's own, clocks simulated from a 1/60 s step,
// and the systems in the program's order (input with its UI events, physics, tweens, animators).
//
//   apptest::AppWorld app("menus");
//   ASSERT_TRUE(app.world().LoadScene("scenes/MainMenu.json").ok());
//   app.Frames(30);

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/scratch_folder.hpp"

namespace apptest {

class AppWorld {
public:
    // `label` names the storage folder.
    explicit AppWorld(const std::string& label = "app");
    ~AppWorld();
    AppWorld(const AppWorld&) = delete;
    AppWorld& operator=(const AppWorld&) = delete;

    engine::World& world() { return *world_; }
    engine::Input& input() { return *input_; }
    const std::filesystem::path& data() const { return data_.path(); }
    void Frames(int n);

private:
    engine::Registry registry_;
    testsupport::ScratchFolder data_;
    std::unique_ptr<engine::World> world_;
    engine::Input* input_ = nullptr;
};

// Whether two screen rectangles share more than `forgiven` pixels across each edge; touching
// edges are no overlap.
inline bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b, float forgiven = 0.0f) {
    return a.x + forgiven < b.x + b.width && b.x + forgiven < a.x + a.width &&
           a.y + forgiven < b.y + b.height && b.y + forgiven < a.y + a.height;
}

}  // namespace apptest
