#pragma once
// Shared pieces of the engine core tests: a probe component that writes every hook it receives
// into a journal kept by its world, scripted reactions to those hooks, and a world over a
// scratch assets folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/project.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"
#include "support/scratch_folder.hpp"

namespace coretest {

class Probe;

// What the probes of one world saw, in order, as "name.Hook".
struct Journal {
    std::vector<std::string> lines;
    // Runs when the probe named by the key ("name.Hook") receives that hook.
    std::map<std::string, std::function<void(Probe&)>> script;

    // The lines so far, leaving the journal empty.
    std::vector<std::string> Take();
    // Only the lines of these hooks ("Awake", "Update"...), leaving the journal empty.
    std::vector<std::string> Take(const std::vector<std::string>& hooks);
    // Runs `fn` the first time the hook arrives only.
    void Once(const std::string& key, std::function<void(Probe&)> fn);
};

enum class Mood { Calm, Angry };

}  // namespace coretest

template <>
struct engine::EnumNames<coretest::Mood> {
    using Entry = std::pair<std::string_view, coretest::Mood>;
    static constexpr std::array names{Entry{"Calm", coretest::Mood::Calm},
                                      Entry{"Angry", coretest::Mood::Angry}};
};

namespace coretest {

// A plain record with its own fields, for nested reads.
struct Spot {
    std::string label;
    engine::Vector3 at{0.0f};
    engine::Ref<engine::GameObject> marker;
    template <class V>
    void Reflect(V& v) {
        v.Field("label", label);
        v.Field("at", at);
        v.Field("marker", marker);
    }
};

class Probe : public engine::Behaviour {
public:
    // Name in the journal; the object's name when empty.
    std::string label;
    float speed = 0.0f;
    int count = 0;
    engine::Vector3 push{0.0f};
    engine::Ref<Probe> target;
    engine::Ref<engine::GameObject> other;
    engine::Event<> onPoke;
    engine::Event<int> onCount;

    std::string Name() const { return label.empty() ? gameObject().name() : label; }

    // Bindable operations, each written into the journal.
    void Poke();
    void SetSpeed(float s);
    void AddCount(int n);
    void Push(const engine::Vector3& v);
    void Rename(const std::string& s);

    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Hook(paused ? "Pause" : "Resume"); }

    template <class V>
    void Reflect(V& v) {
        v.Field("label", label);
        v.Field("speed", speed);
        v.Field("count", count);
        v.Field("push", push);
        v.Field("target", target);
        v.Field("other", other);
        v.Field("onPoke", onPoke);
        v.Field("onCount", onCount);
        v.Operation("Poke", &Probe::Poke);
        v.Operation("SetSpeed", &Probe::SetSpeed);
        v.Operation("AddCount", &Probe::AddCount);
        v.Operation("Push", &Probe::Push);
        v.Operation("Rename", &Probe::Rename);
    }

    void Hook(const std::string& hook);
};

// A component with every kind of serialised field and no per-frame hooks.
class Fields : public engine::Behaviour {
public:
    bool flag = false;
    int number = 0;
    std::uint8_t small = 0;
    float ratio = 0.0f;
    std::string text;
    engine::Vector2 size{0.0f};
    engine::Vector3 offset{0.0f};
    engine::Quaternion turn{engine::kQuaternionIdentity};
    engine::Color tint;
    engine::LayerMask mask;
    Mood mood = Mood::Calm;
    std::vector<int> list;
    std::vector<Spot> spots;
    std::shared_ptr<engine::Asset> palette;
    engine::Ref<engine::Transform> anchor;

    template <class V>
    void Reflect(V& v) {
        v.Field("flag", flag);
        v.Field("number", number);
        v.Field("small", small);
        v.Field("ratio", ratio);
        v.Field("text", text);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("turn", turn);
        v.Field("tint", tint);
        v.Field("mask", mask);
        v.Field("mood", mood);
        v.Field("list", list);
        v.Field("spots", spots);
        v.Field("palette", palette);
        v.Field("anchor", anchor);
    }
};

// An authored data asset.
class Palette : public engine::Asset {
public:
    std::vector<engine::Color> colors;
    std::shared_ptr<Palette> fallback;
    template <class V>
    void Reflect(V& v) {
        v.Field("colors", colors);
        v.Field("fallback", fallback);
    }
};

// A world over a scratch assets folder that each test fills with the files it needs.
class CoreTest : public ::testing::Test {
protected:
    CoreTest();
    ~CoreTest() override;

    // Writes a file under the assets folder, making folders on the way.
    void Write(const std::string& path, const std::string& text) const;
    // A fresh world over the assets folder; the previous one goes first.
    engine::World& MakeWorld(engine::Project project = engine::Project{});
    engine::World& world() { return *world_; }
    Journal& journal() { return world_->Service<Journal>(); }

    // A root object with one probe; `label` names it in the journal.
    Probe& AddProbe(const std::string& name, engine::GameObject* parent = nullptr);
    // Runs `n` frames of 1/60 s.
    void Frames(int n);

    engine::Registry registry_;
    testsupport::ScratchFolder scratch_{"core"};
    const std::filesystem::path& root_ = scratch_.path();
    std::unique_ptr<engine::World> world_;
};

}  // namespace coretest
