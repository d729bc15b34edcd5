// Searches over the loaded objects in their documented order, and the tags, layers and other
// settings a project file declares.

#include "engine/core/core_test_support.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Probes go by their journal name; any other component becomes "object:kind", such as
// "Player:Tests.Fields". The pointer form of the cast yields null for other kinds instead of
// throwing.
std::string Label(const engine::Component& c) {
    auto* p = dynamic_cast<const Probe*>(&c);
    return p ? p->Name() : c.gameObject().name() + ":" + c.KindName();
}

// Turns a search result into text in the same order, so a failed match prints names instead of
// addresses. Every pointer must be non-null, as each is dereferenced.
template <class T>
std::vector<std::string> Labels(const std::vector<T*>& found) {
    std::vector<std::string> out;
    for (T* c : found)
        out.push_back(Label(*c));
    return out;
}

// Objects are not components and have no `Label`, so they get their own conversion.
std::vector<std::string> ObjectNames(const std::vector<engine::GameObject*>& found) {
    std::vector<std::string> out;
    for (engine::GameObject* o : found)
        out.push_back(o->name());
    return out;
}

class FindTest : public CoreTest {
protected:
    // Order matters here: the project file must exist before it is loaded, and be loaded before
    // the world is made from it. The blank layer names hold their places, which puts "Ground" at
    // 8, "Car" at 9 and "Trap" at 10. "Player" appears twice among the tags on purpose.
    FindTest() {
        Write("project.json", R"({
            "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                       "Ground", "Car", "Trap"],
            "tags": ["Player", "Enemy", "Player"],
            "ignoreCollisions": [["Car", "Trap"], ["Trap", "Trap"]],
            "fixedDeltaTime": 0.01,
            "scenes": ["assets/scenes/track.json"],
            "firstScene": "scenes/track.json"})");
        project = engine::Project::Load(root_ / "project.json");
        MakeWorld(project);
        // Layers are given both by name and by number. Hidden is an inactive object, while Bot is
        // an active object whose probe is disabled, so the two reasons for being left out of a
        // search can be told apart. Player carries a `Fields` between its two probes to show
        // component order.
        Write("scenes/track.json", R"({"objects": [
            {"name": "Player", "tag": "Player", "layer": "Car", "components": [
                {"type": "Tests.Probe", "label": "p1"}, {"type": "Tests.Fields"},
                {"type": "Tests.Probe", "label": "p2"}],
             "children": [
                {"name": "Wheel", "layer": 9, "components": [{"type": "Tests.Probe", "label": "wheel"}],
                 "children": [{"name": "Nut", "tag": "Enemy",
                               "components": [{"type": "Tests.Probe", "label": "nut"}]}]},
                {"name": "Hidden", "active": false, "tag": "Enemy",
                 "components": [{"type": "Tests.Probe", "label": "hidden"}]}]},
            {"name": "Bot", "tag": "Enemy", "layer": "Car", "components": [
                {"type": "Tests.Probe", "label": "bot", "enabled": false}]},
            {"name": "Trap", "tag": "Enemy", "layer": 10,
             "components": [{"type": "Tests.Probe", "label": "trap"}]}]})");
    }
    // Kept beside the world's own copy so that tests can query the settings directly.
    engine::Project project;
};

TEST_F(FindTest, ProjectFileDeclaresTagsLayersAndSettings) {
    // "Untagged" is put in front without being declared, and the repeated "Player" is kept once.
    EXPECT_THAT(project.tags, ElementsAre("Untagged", "Player", "Enemy"));
    EXPECT_EQ(project.LayerIndex("Car"), 9);
    // A blank entry only reserves its slot and can't be looked up, although the list has several.
    EXPECT_EQ(project.LayerIndex(""), -1);
    EXPECT_EQ(project.LayerIndex("Clouds"), -1);
    // The pair is written once, as Car and Trap, but holds both ways round. A layer can also
    // ignore itself, as Trap does; pairs not listed collide.
    EXPECT_FALSE(project.LayersCollide(9, 10));
    EXPECT_FALSE(project.LayersCollide(10, 9));
    EXPECT_FALSE(project.LayersCollide(10, 10));
    EXPECT_TRUE(project.LayersCollide(9, 9));
    EXPECT_TRUE(project.LayersCollide(0, 10));
    // The file lists the scene with a leading "assets/", yet it is found by its path inside that
    // folder.
    EXPECT_EQ(project.SceneIndex("scenes/track.json"), 0);
    EXPECT_EQ(project.firstScene, "scenes/track.json");
    EXPECT_EQ(world().time().fixedDeltaTime, 0.01f);
}

TEST_F(FindTest, ObjectsTakeTagsAndLayersByName) {
    ASSERT_TRUE(world().LoadScene(project.firstScene).ok());
    engine::GameObject* player = world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->layer(), 9);
    EXPECT_EQ(world().Find("Trap")->layer(), 10);
    // Nut names no layer and gets 0; it does not inherit 9 from its parent Wheel.
    EXPECT_EQ(world().Find("Nut")->layer(), 0);
    // Active objects only, in document order.
    EXPECT_THAT(ObjectNames(world().FindGameObjectsWithTag("Enemy")),
                ElementsAre("Nut", "Bot", "Trap"));
    EXPECT_EQ(world().Find("Hidden"), nullptr);
    EXPECT_TRUE(player->CompareTag("Player"));
    EXPECT_TRUE(player->GetComponent<Probe>()->CompareTag("Player"));

    // Capturing starts after the load, so the count of two covers just the refused tag and the
    // refused layer.
    engine::log::Capture log;
    player->SetTag("Boss");  // not declared: refused
    player->SetLayer(32);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->layer(), 9);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
    player->SetTag("Enemy");
    // Layers run from 0 to 31. The top one is accepted although the project gives it no name,
    // whereas a tag must be declared.
    player->SetLayer(31);
    EXPECT_EQ(player->tag(), "Enemy");
    EXPECT_EQ(player->layer(), 31);
}

TEST_F(FindTest, FindObjectsOfTypeFollowsTheDocument) {
    ASSERT_TRUE(world().LoadScene("scenes/track.json").ok());
    // Depth first from the roots in order, each object's components in order; inactive objects
    // and disabled behaviours left out unless asked for.
    EXPECT_THAT(Labels(world().FindObjectsOfType<Probe>()),
                ElementsAre("p1", "p2", "wheel", "nut", "trap"));
    EXPECT_THAT(Labels(world().FindObjectsOfType<Probe>(true)),
                ElementsAre("p1", "p2", "wheel", "nut", "hidden", "bot", "trap"));
    // Searching by a base class brings in every kind derived from it, so `Fields` takes its place
    // between the two probes.
    EXPECT_THAT(Labels(world().FindObjectsOfType<engine::Behaviour>()),
                ElementsAre("p1", "Player:Tests.Fields", "p2", "wheel", "nut", "trap"));
    EXPECT_EQ(world().FindObjectOfType<Probe>()->Name(), "p1");
    EXPECT_EQ(world().FindObjectOfType<Fields>()->gameObject().name(), "Player");
    // Player, Wheel, Nut, Bot and Trap; Hidden's transform is left out with its inactive object.
    EXPECT_EQ(world().FindObjectsOfType<engine::Transform>().size(), 5u);

    // The same file loaded again gives the same order.
    ASSERT_TRUE(world().LoadScene("scenes/track.json").ok());
    EXPECT_THAT(Labels(world().FindObjectsOfType<Probe>()),
                ElementsAre("p1", "p2", "wheel", "nut", "trap"));

    // Reordering the hierarchy reorders the search.
    world().Find("Trap")->transform().SetSiblingIndex(0);
    // Nut becomes a root that comes after Player, so its probe still follows "wheel"; Trap's move
    // to the front is what changes the head of the list.
    world().Find("Nut")->transform().SetParent(nullptr);
    EXPECT_THAT(Labels(world().FindObjectsOfType<Probe>()),
                ElementsAre("trap", "p1", "p2", "wheel", "nut"));
}

// Searches by type keep their answer between changes: each change below comes after the same
// search was made, and the next search must see it.
TEST_F(FindTest, SearchesByTypeSeeEveryChangeAfterTheyWereAsked) {
    // `apply` makes one change to a freshly loaded track scene, and `probes` is the complete list
    // that the next default search must give.
    struct Case {
        const char* change;
        std::function<void(engine::World&)> apply;
        std::vector<std::string> probes;
    };
    // Finds active objects only. That is enough even for Bot, where just the probe is off. The
    // cases hold this lambda by reference, so it must outlive them.
    auto find = [](engine::World& w, const char* name) { return w.Find(name); };
    const std::vector<Case> cases = {
        {"a behaviour switched off",
         [&](engine::World& w) { find(w, "Trap")->GetComponent<Probe>()->SetEnabled(false); },
         {"p1", "p2", "wheel", "nut"}},
        {"a behaviour switched on",
         [&](engine::World& w) { find(w, "Bot")->GetComponent<Probe>()->SetEnabled(true); },
         {"p1", "p2", "wheel", "nut", "bot", "trap"}},
        {"an object deactivated",
         [&](engine::World& w) { find(w, "Wheel")->SetActive(false); },
         {"p1", "p2", "trap"}},
        {"a component added",
         [&](engine::World& w) { find(w, "Trap")->AddComponent<Probe>()->label = "added"; },
         {"p1", "p2", "wheel", "nut", "trap", "added"}},
        {"a component destroyed",
         [&](engine::World& w) {
             // `GetComponent` returns the first match, so "p1" is the one that goes. The step that
             // follows is needed to complete the destruction before the search.
             w.Destroy(find(w, "Player")->GetComponent<Probe>());
             w.Step(0.01);
         },
         {"p2", "wheel", "nut", "trap"}},
        {"an object destroyed",
         [&](engine::World& w) {
             // Children go with their parent, so "wheel" and "nut" vanish too. Bot's probe is
             // disabled, which leaves only "trap".
             w.Destroy(find(w, "Player"));
             w.Step(0.01);
         },
         {"trap"}},
        {"an object made",
         [&](engine::World& w) { w.CreateGameObject("New")->AddComponent<Probe>()->label = "new"; },
         {"p1", "p2", "wheel", "nut", "trap", "new"}},
        {"siblings reordered",
         [&](engine::World& w) { find(w, "Trap")->transform().SetSiblingIndex(0); },
         {"trap", "p1", "p2", "wheel", "nut"}},
        {"another scene loaded",
         [&](engine::World& w) {
             // The second copy's roots follow the first's, so the whole list repeats. A failed
             // assertion here leaves only this lambda; the comparison in the loop below still
             // runs.
             ASSERT_TRUE(w.LoadScene("scenes/track.json", engine::LoadSceneMode::Additive).ok());
         },
         {"p1", "p2", "wheel", "nut", "trap", "p1", "p2", "wheel", "nut", "trap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A single load throws away what the previous case did, so the cases don't depend on one
        // another.
        ASSERT_TRUE(world().LoadScene("scenes/track.json").ok());
        // This search is part of the test and not just a check of the setup: it makes the world
        // hold an answer that the change must then invalidate.
        ASSERT_THAT(Labels(world().FindObjectsOfType<Probe>()),
                    ElementsAre("p1", "p2", "wheel", "nut", "trap"));
        c.apply(world());
        EXPECT_EQ(Labels(world().FindObjectsOfType<Probe>()), c.probes);
        // The single-object search must agree with the head of the list, for instance "trap" once
        // the siblings are reordered.
        EXPECT_EQ(Label(*world().FindObjectOfType<Probe>()), c.probes.front());
    }
}

TEST_F(FindTest, ComponentSearchesOnAnObject) {
    ASSERT_TRUE(world().LoadScene("scenes/track.json").ok());
    engine::GameObject* player = world().Find("Player");
    engine::GameObject* nut = world().Find("Nut");
    EXPECT_EQ(player->GetComponent<Probe>()->Name(), "p1");
    EXPECT_EQ(player->GetComponents<Probe>().size(), 2u);
    // The upward search climbs past Wheel, which has no `Fields`, to Player two levels up.
    EXPECT_EQ(nut->GetComponentInParent<Fields>(), player->GetComponent<Fields>());
    // An upward search begins at the object itself, so Nut's own probe wins over Wheel's.
    EXPECT_EQ(nut->GetComponentInParent<Probe>()->Name(), "nut");
    EXPECT_THAT(Labels(player->GetComponentsInChildren<Probe>()),
                ElementsAre("p1", "p2", "wheel", "nut"));
    EXPECT_THAT(Labels(player->GetComponentsInChildren<Probe>(true)),
                ElementsAre("p1", "p2", "wheel", "nut", "hidden"));
    // Downward searches cover the object and its descendants only; Player's `Fields` lies above
    // Wheel and is not seen.
    EXPECT_EQ(world().Find("Wheel")->GetComponentInChildren<Fields>(), nullptr);
    // Deactivating Player hides its whole tree from default searches, its own probes included;
    // passing true still reaches "p1". The pointer taken earlier is used because `Find` would no
    // longer return Player.
    player->SetActive(false);
    EXPECT_EQ(player->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(player->GetComponentInChildren<Probe>(true)->Name(), "p1");
    EXPECT_THAT(world().FindGameObjectsWithTag("Player"), IsEmpty());
}

}  // namespace
}  // namespace coretest
