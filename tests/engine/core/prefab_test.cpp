// Prefabs: nested prefabs, overrides of objects and component fields, references inside a copy
// that point into the copy, and copies of live objects.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Names of the direct children in sibling order, so an ElementsAre check on the result pins both
// the set of children and their order.
std::vector<std::string> ChildNames(const engine::GameObject& o) {
    std::vector<std::string> out;
    for (size_t i = 0; i < o.childCount(); ++i)
        out.push_back(o.child(i)->name());
    return out;
}

// An empty path means the root itself; any other path is looked up by Find from the root. The path
// must exist and its object must carry a Probe: the EXPECT lines record a failure but do not stop
// the function before it dereferences the result.
Probe& ProbeAt(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    Probe* p = t->gameObject().GetComponent<Probe>();
    EXPECT_NE(p, nullptr) << path;
    return *p;
}

class PrefabTest : public CoreTest {
protected:
    PrefabTest() {
        // The fixture is built anew for each test, so these two files are in place before any test
        // body runs. In the car, Left replaces the wheel's name and position through keys on its
        // own entry, while Right changes component fields through an overrides list and names no
        // transform. The references "@left" and "@body" are resolved inside the prefab: the first
        // fills a field holding a Probe, the second one holding an object.
        Write("prefabs/wheel.json", R"({"name": "Wheel", "transform": {"position": [0, 0, 1]},
            "components": [{"type": "Tests.Probe", "label": "wheel", "speed": 1}]})");
        // A car: a body and two wheels, each an instance of the wheel prefab.
        Write("prefabs/car.json", R"({"name": "Car",
            "components": [{"type": "Tests.Probe", "label": "car", "target": "@left",
                            "other": "@body"}],
            "children": [
              {"@id": "body", "name": "Body"},
              {"@id": "left", "prefab": "prefabs/wheel.json", "name": "Left",
               "transform": {"position": [-1, 0, 0]}},
              {"prefab": "prefabs/wheel.json", "name": "Right",
               "overrides": [{"component": "Tests.Probe", "set": {"label": "right", "speed": 2}}]}]})");
    }

    std::shared_ptr<engine::Prefab> Car() {
        return world().assets().Load<engine::Prefab>("prefabs/car.json");
    }
};

TEST_F(PrefabTest, NestedPrefabsBuildOneTreeWithTheirOwnOverrides) {
    engine::GameObject* car = world().Instantiate(*Car());
    EXPECT_EQ(car->name(), "Car");
    EXPECT_THAT(ChildNames(*car), ElementsAre("Body", "Left", "Right"));
    EXPECT_EQ(ProbeAt(*car, "Left").label, "wheel");
    EXPECT_EQ(ProbeAt(*car, "Left").transform().localPosition(), engine::Vector3(-1, 0, 0));
    EXPECT_EQ(ProbeAt(*car, "Right").label, "right");
    EXPECT_EQ(ProbeAt(*car, "Right").speed, 2.0f);
    // Right gives no transform of its own, so the wheel prefab's position comes through.
    EXPECT_EQ(ProbeAt(*car, "Right").transform().localPosition(), engine::Vector3(0, 0, 1));
    // Parents wake before children, and children in sibling order; Body has no Probe and logs
    // nothing. The line "right.Awake" also shows that overrides are applied before Awake, since
    // otherwise the label would still be "wheel".
    EXPECT_THAT(journal().Take({"Awake"}), ElementsAre("car.Awake", "wheel.Awake", "right.Awake"));
}

TEST_F(PrefabTest, ReferencesInsideAPrefabPointIntoEachCopy) {
    auto prefab = Car();
    engine::GameObject* a = world().Instantiate(*prefab);
    engine::GameObject* b = world().Instantiate(*prefab);
    // Two copies of one prefab are compared, because a reference shared between copies could look
    // right in one of them and must fail in the other.
    for (engine::GameObject* car : {a, b}) {
        Probe& brain = ProbeAt(*car, "");
        ASSERT_TRUE(brain.target);
        EXPECT_EQ(brain.target.get(), &ProbeAt(*car, "Left"));
        // This has to be an ASSERT, since the scene check below dereferences the reference.
        ASSERT_TRUE(brain.other);
        EXPECT_EQ(brain.other.get(), &car->transform().Find("Body")->gameObject());
        EXPECT_EQ(brain.other->scene(), &world().activeScene());
    }
    // The template itself still points into the template.
    const Probe* templateBrain = prefab->root().GetComponent<Probe>();
    EXPECT_EQ(templateBrain->target->gameObject().parent(), &prefab->root());
}

TEST_F(PrefabTest, SceneInstancesTakeObjectAndFieldOverridesAndLeaveThePrefabAlone) {
    // Keys on an instance entry change the root of the instance. An override with a path reaches
    // an object below it: with "component" it sets fields of that component, without it the
    // object's own properties. The "components" and "children" lists add to what the prefab
    // brings. "@car1/Right" goes through the instance's id and then down by name.
    Write("scenes/s.json", R"({"objects": [
        {"@id": "car1", "prefab": "prefabs/car.json", "name": "Car1", "tag": "Player",
         "transform": {"position": [10, 0, 0]},
         "overrides": [
           {"path": "Right", "component": "Tests.Probe", "set": {"speed": 5, "enabled": false}},
           {"path": "Left", "set": {"active": false}},
           {"path": "Body", "set": {"name": "Chassis", "layer": 4,
                                    "transform": {"scale": [2, 2, 2]}}}],
         "components": [{"type": "Tests.Probe", "label": "extra"}],
         "children": [{"name": "Antenna"}]},
        {"prefab": "prefabs/car.json", "name": "Car2"},
        {"name": "Watcher", "components": [{"type": "Tests.Probe", "label": "watcher",
                                             "target": "@car1/Right", "other": "@car1"}]}]})");
    ASSERT_TRUE(world().LoadScene("scenes/s.json").ok());
    engine::GameObject* car1 = world().Find("Car1");
    engine::GameObject* car2 = world().Find("Car2");
    ASSERT_TRUE(car1 && car2);

    EXPECT_EQ(car1->tag(), "Player");
    EXPECT_EQ(car1->transform().position(), engine::Vector3(10, 0, 0));
    // Renaming Body keeps its slot, and the added Antenna comes after the prefab's own children.
    EXPECT_THAT(ChildNames(*car1), ElementsAre("Chassis", "Left", "Right", "Antenna"));
    EXPECT_EQ(car1->transform().Find("Chassis")->gameObject().layer(), 4);
    EXPECT_EQ(car1->transform().Find("Chassis")->localScale(), engine::Vector3(2));
    // The prefab's probe and the added "extra" one.
    EXPECT_EQ(car1->GetComponents<Probe>().size(), 2u);
    Probe& right1 = ProbeAt(*car1, "Right");
    // Three layers set this speed: the wheel says 1, the car's override 2, the scene's override 5,
    // and the outermost wins. The label below is not touched by the scene, so the car's "right"
    // stays.
    EXPECT_EQ(right1.speed, 5.0f);
    EXPECT_FALSE(right1.enabled());
    EXPECT_EQ(right1.label, "right");
    EXPECT_FALSE(car1->transform().Find("Left")->gameObject().activeSelf());

    // The second instance and a copy made now have the prefab's own values.
    for (engine::GameObject* car : {car2, world().Instantiate(*Car())}) {
        EXPECT_EQ(ProbeAt(*car, "Right").speed, 2.0f);
        EXPECT_TRUE(ProbeAt(*car, "Right").enabled());
        EXPECT_TRUE(car->transform().Find("Left")->gameObject().activeSelf());
        EXPECT_THAT(ChildNames(*car), ElementsAre("Body", "Left", "Right"));
        EXPECT_EQ(car->tag(), "Untagged");
    }

    Probe& watcher = ProbeAt(*world().Find("Watcher"), "");
    EXPECT_EQ(watcher.target.get(), &right1);
    EXPECT_EQ(watcher.other.get(), car1);
    // Inside the instance, the prefab's reference points at this instance's wheel.
    EXPECT_EQ(car1->GetComponent<Probe>()->target.get(), &ProbeAt(*car1, "Left"));

    // Overridden off: the wheel on an inactive object never woke, the disabled one woke only.
    // Each count is of Car1, Car2 and the copy made above.
    const auto lines = journal().Take({"Awake", "OnEnable"});
    // Three cars have a Left wheel and the one in Car1 is inactive: 3 - 1 = 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "wheel.Awake"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "right.Awake"), 3);
    // All three Right wheels woke, but the one in Car1 has its component disabled: 3 - 1 = 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "right.OnEnable"), 2);
}

TEST_F(PrefabTest, OverrideChoosesAComponentByTypeAndIndex) {
    Write("prefabs/two.json", R"({"name": "Two", "components": [
        {"type": "Tests.Probe", "label": "a"}, {"type": "Tests.Fields"},
        {"type": "Tests.Probe", "label": "b"}]})");
    // The index counts only components of the named type: index 1 is probe "b", although it stands
    // third in the list. Without an index the override goes to the first match.
    Write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/two.json", "overrides": [
        {"component": "Tests.Probe", "index": 1, "set": {"count": 7}},
        {"component": "Tests.Fields", "set": {"text": "set"}}]}]})");
    ASSERT_TRUE(world().LoadScene("scenes/s.json").ok());
    auto probes = world().Find("Two")->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->count, 0);
    EXPECT_EQ(probes[1]->count, 7);
    EXPECT_EQ(world().Find("Two")->GetComponent<Fields>()->text, "set");
}

TEST_F(PrefabTest, InstantiatingALiveObjectCopiesItsTreeAndRemapsOnlyInnerReferences) {
    Probe& outside = AddProbe("Outside");
    engine::GameObject* original = world().Instantiate(*Car());
    Probe& brain = ProbeAt(*original, "");
    brain.other = &outside.gameObject();  // points out of the tree: kept as it is
    // A reference from a child up to the root, made on the live object and absent from the prefab,
    // so the copy can only get it from the original's present state.
    ProbeAt(*original, "Right").target = &brain;
    ProbeAt(*original, "Left").gameObject().SetActive(false);
    brain.speed = 9.0f;
    // Empties the journal, so that the Awake lines read below come from the copy alone.
    journal().Take();

    engine::GameObject* copy = world().Instantiate(*original);
    ASSERT_NE(copy, original);
    Probe& copyBrain = ProbeAt(*copy, "");
    EXPECT_EQ(copyBrain.speed, 9.0f);
    EXPECT_EQ(copyBrain.target.get(), &ProbeAt(*copy, "Left"));
    EXPECT_EQ(copyBrain.other.get(), &outside.gameObject());
    EXPECT_EQ(ProbeAt(*copy, "Right").target.get(), &copyBrain);
    EXPECT_FALSE(copy->transform().Find("Left")->gameObject().activeSelf());
    // Left was switched off before copying, so its copy is inactive too and does not wake.
    EXPECT_THAT(journal().Take({"Awake"}), ElementsAre("car.Awake", "right.Awake"));

    // The copy of a component is the same component of the copied object.
    Probe* right = world().Instantiate(ProbeAt(*original, "Right"));
    EXPECT_EQ(right->label, "right");
    // The original Right sits under the car, yet its copy is placed at the top level.
    EXPECT_EQ(right->gameObject().parent(), nullptr);
    EXPECT_NE(right, &ProbeAt(*original, "Right"));
}

TEST_F(PrefabTest, PlacedCopyWakesAtItsFinalPlaceUnderItsParent) {
    engine::GameObject* holder = world().CreateGameObject("Holder");
    // The holder is moved and turned so that local and world placement give different results. If
    // {1, 2, 3} were taken as local, the car would end up at height 5 + 2 = 7.
    holder->transform().SetPosition({0, 5, 0});
    holder->transform().SetEulerAngles({0, 90, 0});
    // A start value far from the expected place, so the distance check fails if the callback never
    // runs.
    engine::Vector3 seenAt{-100.0f};
    engine::GameObject* seenParent = nullptr;
    // Reads the placement during Awake itself. It must be registered before Instantiate, which
    // wakes the car before it returns.
    journal().Once("car.Awake", [&](Probe& p) {
        seenAt = p.transform().position();
        seenParent = p.gameObject().parent();
    });
    const engine::Quaternion turn = engine::EulerToQuaternion({0, 45, 0});
    engine::GameObject* car = world().Instantiate(*Car(), {1, 2, 3}, turn, &holder->transform());
    EXPECT_EQ(seenParent, holder);
    EXPECT_NEAR(glm::distance(seenAt, engine::Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(car->transform().position(), engine::Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components.
    EXPECT_NEAR(std::abs(glm::dot(car->transform().rotation(), turn)), 1.0f, 1e-5f);
    EXPECT_TRUE(car->activeSelf());
}

TEST_F(PrefabTest, CopyOfAnInactiveOriginalStaysAsleep) {
    Probe& a = AddProbe("A");
    a.gameObject().SetActive(false);
    journal().Take();
    // Both forms of Instantiate are tried, with and without a placement, as each has to keep the
    // inactive state.
    engine::GameObject* copy =
        world().Instantiate(a.gameObject(), {1, 0, 0}, engine::kQuaternionIdentity);
    engine::GameObject* copy2 = world().Instantiate(a.gameObject());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy2->activeSelf());
    EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 0, 0));
    EXPECT_THAT(journal().Take(), ::testing::IsEmpty());
    // Awake was only put off: the first activation runs it, followed by OnEnable. The other copy
    // stays inactive, so each line appears once.
    copy->SetActive(true);
    EXPECT_THAT(journal().Take(), ElementsAre("A.Awake", "A.OnEnable"));
}

}  // namespace
}  // namespace coretest
