/*
 * Implements the probe, its journal and the world fixture shared by the core tests. Every hook or
 * operation a probe receives goes through Probe::Hook, which writes a line to the world's Journal
 * and then runs the reaction scripted under the same key. The journal is a service of the world,
 * so MakeWorld also leaves old lines and scripts behind.
 */
#include "engine/core/core_test_support.hpp"

#include <unistd.h>
#include <atomic>
#include <fstream>

namespace coretest {

std::vector<std::string> Journal::Take() {
    std::vector<std::string> out = std::move(lines);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    lines.clear();
    return out;
}

std::vector<std::string> Journal::Take(const std::vector<std::string>& hooks) {
    std::vector<std::string> out;
    // The whole journal is taken, so lines of hooks that were not asked for are dropped too.
    for (const std::string& line : Take()) {
        // Cutting at the last dot keeps names that contain dots working: "a.b.Update" gives
        // "Update".
        const std::string hook = line.substr(line.rfind('.') + 1);
        for (const std::string& h : hooks) {
            if (h == hook) out.push_back(line);
        }
    }
    return out;
}

void Journal::Once(const std::string& key, std::function<void(Probe&)> fn) {
    // Shared because Hook runs a copy of the script; every copy must see the same flag.
    auto done = std::make_shared<bool>(false);
    script[key] = [done, fn = std::move(fn)](Probe& p) {
        // The flag is set before the call, so a reaction that triggers its own hook again does not
        // recurse.
        if (*done) return;
        *done = true;
        fn(p);
    };
}

void Probe::Hook(const std::string& hook) {
    Journal& j = world().Service<Journal>();
    const std::string key = Name() + "." + hook;
    j.lines.push_back(key);
    auto it = j.script.find(key);
    if (it == j.script.end()) return;
    const std::function<void(Probe&)> fn = it->second;  // the script may replace itself
    fn(*this);
}

void Probe::Poke() {
    Hook("Poke");
}
void Probe::SetSpeed(float s) {
    // The value changes before the hook, so a scripted reaction already sees the new one.
    speed = s;
    Hook("SetSpeed");
}
void Probe::AddCount(int n) {
    count += n;
    Hook("AddCount");
}
void Probe::Push(const engine::Vector3& v) {
    push += v;
    Hook("Push");
}
void Probe::Rename(const std::string& s) {
    // The label changes first, so the call is journalled under the new name.
    label = s;
    Hook("Rename");
}

CoreTest::CoreTest() {
    engine::RegisterCoreTypes(registry_);
    registry_.Register<Probe>("Tests.Probe");
    registry_.Register<Fields>("Tests.Fields");
    registry_.Register<Palette>("Tests.Palette");
    MakeWorld();
}

CoreTest::~CoreTest() = default;

void CoreTest::Write(const std::string& path, const std::string& text) const {
    scratch_.Write(path, text);
}

engine::World& CoreTest::MakeWorld(engine::Project project) {
    world_.reset();
    world_ = std::make_unique<engine::World>(registry_, std::move(project),
                                             engine::WorldOptions{.assetsRoot = root_});
    return *world_;
}

Probe& CoreTest::AddProbe(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = world_->CreateGameObject(name);
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return *o->AddComponent<Probe>();
}

void CoreTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        world_->Step(1.0 / 60.0);
}

}  // namespace coretest
