// Authored callback lists: bound in scene data to an object and one of its operations, raised
// with or without a value, and copied with the objects they point at.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The constructor only writes the scene file. Each test loads it itself, so a test can use another
// scene or none.
class EventTest : public CoreTest {
protected:
    // The bindings cover the ways to name a target: an object id with a component type, an object
    // id alone for the object's own operations such as `SetActive`, a component's own id, and an
    // id followed by a child path. Button comes first in the file, so its ids refer to objects
    // that are declared later. A binding without "arg" leaves the value to whoever raises the
    // event.
    EventTest() {
        Write("scenes/s.json", R"({"objects": [
            {"name": "Button", "components": [{"type": "Tests.Probe", "label": "button",
              "onPoke": [
                {"target": "@light", "component": "Tests.Probe", "method": "Poke"},
                {"target": "@light", "component": "Tests.Probe", "method": "SetSpeed", "arg": 2.5},
                {"target": "@light", "component": "Tests.Probe", "method": "Push", "arg": [1, 2, 3]},
                {"target": "@door", "method": "SetActive", "arg": false},
                {"target": "@lightProbe", "method": "Rename", "arg": "lit"}],
              "onCount": [
                {"target": "@light", "component": "Tests.Probe", "method": "AddCount"},
                {"target": "@light/Bulb", "component": "Tests.Probe", "method": "AddCount", "arg": 100},
                {"target": "@light", "component": "Tests.Probe", "method": "Poke"}]}]},
            {"@id": "light", "name": "Light",
             "components": [{"type": "Tests.Probe", "@id": "lightProbe", "label": "light"}],
             "children": [{"name": "Bulb", "components": [{"type": "Tests.Probe", "label": "bulb"}]}]},
            {"@id": "door", "name": "Door", "components": [{"type": "Tests.Probe", "label": "door"}]}]})");
    }
    // `Find` passes over inactive objects and the result is dereferenced unchecked, so the name
    // must belong to an active object that carries a probe.
    Probe& Get(const std::string& name) { return *world().Find(name)->GetComponent<Probe>(); }
};

TEST_F(EventTest, BindingsCallOperationsWithTheWrittenValue) {
    ASSERT_TRUE(world().LoadScene("scenes/s.json").ok());
    Probe& button = Get("Button");
    Probe& light = Get("Light");
    EXPECT_EQ(button.onPoke.GetPersistentEventCount(), 5u);
    // Drops the hooks written while loading, so that the next `Take` holds only what the event
    // caused.
    journal().Take();

    button.onPoke.Invoke();
    // Bindings run in written order. `SetActive` shows up only through the door's `OnDisable`, and
    // the last line reads "lit" because the new label is already in place when the rename is
    // journaled.
    EXPECT_THAT(journal().Take(), ElementsAre("light.Poke", "light.SetSpeed", "light.Push",
                                              "door.OnDisable", "lit.Rename"));
    EXPECT_EQ(light.speed, 2.5f);
    EXPECT_EQ(light.push, engine::Vector3(1, 2, 3));
    EXPECT_EQ(light.label, "lit");
    // The door still exists but is inactive, which is enough for `Find` to miss it.
    EXPECT_FALSE(world().Find("Door"));
}

TEST_F(EventTest, RaisedValueGoesToOperationsWithoutAWrittenOne) {
    ASSERT_TRUE(world().LoadScene("scenes/s.json").ok());
    Probe& button = Get("Button");
    std::vector<int> heard;
    // The id is the handle for removing this one listener later; the authored bindings are
    // untouched by that removal.
    const int id = button.onCount.AddListener([&](int n) { heard.push_back(n); });
    journal().Take();

    button.onCount.Invoke(3);
    // Light's `AddCount` has no written value and takes the raised 3, Bulb's keeps its written
    // 100, and `Poke` takes no value and is called all the same.
    EXPECT_EQ(Get("Light").count, 3);
    EXPECT_EQ(Get("Bulb").count, 100);
    // Listeners from code come after the authored bindings.
    EXPECT_THAT(journal().Take(), ElementsAre("light.AddCount", "bulb.AddCount", "light.Poke"));
    EXPECT_THAT(heard, ElementsAre(3));

    button.onCount.RemoveListener(id);
    button.onCount.Invoke(4);
    // The second raise adds 4 to the earlier 3, while the removed listener hears nothing more.
    EXPECT_EQ(Get("Light").count, 7);
    EXPECT_THAT(heard, ElementsAre(3));
}

TEST_F(EventTest, SetActiveBindingWakesAnInactiveTarget) {
    Write("scenes/t.json", R"({"objects": [
        {"name": "Switch", "components": [{"type": "Tests.Probe", "label": "switch",
          "onPoke": [{"target": "@lamp", "method": "SetActive", "arg": true}]}]},
        {"@id": "lamp", "name": "Lamp", "active": false,
         "components": [{"type": "Tests.Probe", "label": "lamp"}]}]})");
    ASSERT_TRUE(world().LoadScene("scenes/t.json").ok());
    journal().Take();
    Get("Switch").onPoke.Invoke();
    // Lamp was inactive at load, so its `Awake` is put off until the binding activates it, and
    // both hooks run inside `Invoke`. No frame follows, hence no `Start`.
    EXPECT_THAT(journal().Take(), ElementsAre("lamp.Awake", "lamp.OnEnable"));
    EXPECT_TRUE(world().Find("Lamp"));
}

TEST_F(EventTest, BindingToADestroyedTargetIsSkipped) {
    ASSERT_TRUE(world().LoadScene("scenes/s.json").ok());
    engine::log::Capture log;
    world().Destroy(world().Find("Light"));
    // The frame lets the destruction finish before the event is raised; the `Take` after it
    // discards the hooks that the destruction wrote.
    Frames(1);
    journal().Take();
    Get("Button").onPoke.Invoke();
    // Four of the five bindings pointed at Light or its probe and drop out quietly. The door's
    // binding sits between them and must still run.
    EXPECT_THAT(journal().Take(), ElementsAre("door.OnDisable"));
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

TEST_F(EventTest, CopiesBindInsideTheirOwnTree) {
    Write("prefabs/switch.json", R"({"name": "Switch",
        "components": [{"type": "Tests.Probe", "label": "switch",
                        "onPoke": [{"target": "@lamp", "method": "SetActive", "arg": false},
                                   {"target": "@lamp", "component": "Tests.Probe", "method": "AddCount", "arg": 1}]}],
        "children": [{"@id": "lamp", "name": "Lamp", "components": [{"type": "Tests.Probe", "label": "lamp"}]}]})");
    auto prefab = world().assets().Load<engine::Prefab>("prefabs/switch.json");
    engine::GameObject* a = world().Instantiate(*prefab);
    engine::GameObject* b = world().Instantiate(*a);  // a copy of a live copy
    // Lamps are reached through their parents because both copies share the name "Lamp", and the
    // pointers are taken early because a lamp that is switched off can no longer be found by name.
    engine::GameObject* lampA = &a->transform().GetChild(0)->gameObject();
    engine::GameObject* lampB = &b->transform().GetChild(0)->gameObject();

    a->GetComponent<Probe>()->onPoke.Invoke();
    EXPECT_FALSE(lampA->activeSelf());
    EXPECT_TRUE(lampB->activeSelf());
    // The lamp is already inactive when the second binding runs, yet `AddCount` still reaches it:
    // only destroyed targets are skipped, not inactive ones.
    EXPECT_EQ(lampA->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(lampB->GetComponent<Probe>()->count, 0);
    b->GetComponent<Probe>()->onPoke.Invoke();
    EXPECT_FALSE(lampB->activeSelf());
    // `b` was copied from `a`, so a binding that still led to the source's lamp would leave this
    // count at 0 and raise the other lamp's to 2.
    EXPECT_EQ(lampB->GetComponent<Probe>()->count, 1);
    // The template's lamp was never touched.
    EXPECT_TRUE(prefab->root().child(0)->activeSelf());
    EXPECT_EQ(prefab->root().child(0)->GetComponent<Probe>()->count, 0);
}

TEST_F(EventTest, EmptyListAndListenersOnly) {
    Probe& p = AddProbe("P");
    // Raising an event with neither bindings nor listeners does nothing.
    p.onPoke.Invoke();
    int calls = 0;
    p.onPoke.AddListener([&] { ++calls; });
    // Listeners are not merged: two with the same body are two entries, and one raise makes two
    // calls.
    p.onPoke.AddListener([&] { ++calls; });
    p.onPoke.Invoke();
    EXPECT_EQ(calls, 2);
    p.onPoke.RemoveAllListeners();
    p.onPoke.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(p.onPoke.GetPersistentEventCount(), 0u);
}

}  // namespace
}  // namespace coretest
