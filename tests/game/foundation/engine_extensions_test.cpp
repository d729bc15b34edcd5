/*
 * Covers helpers for layer masks and list access, then lookups by tag or name in an object tree.
 * The lookup tests share a fixture that builds the same seven objects afresh for each test, so
 * tags, components and extra children added by one test do not reach the next. Sibling order is
 * part of what they check: where several objects match, the outcome depends on which child was
 * added first.
 */
#include "game/foundation/engine_extensions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "game/foundation/get_component_from_child.hpp"
#include "game/foundation/transform_deep_child_extension.hpp"

namespace {

TEST(EngineExtensions, ContainsTestsTheLayerBitModulo32) {
    struct Case {
        std::uint32_t mask;
        int layer;
        bool expected;
    };
    // Only the low five bits of the layer count: 33 acts as 1, 64 as 0 and -1 as 31.
    const Case cases[] = {
        {0b0001u, 0, true},   {0b0001u, 1, false},  {0b0010u, 33, true}, {0b0001u, 33, false},
        {1u << 31, 31, true}, {1u << 31, -1, true}, {0u, 5, false},      {0xFFFFFFFFu, 64, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineExtensions::Contains(engine::LayerMask{c.mask}, c.layer), c.expected)
            << "mask " << c.mask << " layer " << c.layer;
    }
}

TEST(EngineExtensions, GetSafeClampsTheIndexIntoTheList) {
    const std::vector<std::string> list{"first", "middle", "last"};
    const std::array<int, 3> array{10, 20, 30};
    const int plain[3] = {1, 2, 3};
    // Pairs of the index asked for and the index expected: 7 and 3 are past the end and give entry
    // 2, and -2 gives entry 0.
    const std::pair<int, int> cases[] = {{7, 2}, {-2, 0}, {1, 1}, {3, 2}, {0, 0}};
    for (const auto& [index, expected] : cases) {
        EXPECT_EQ(EngineExtensions::GetSafe(list, index), list[expected]) << index;
        EXPECT_EQ(EngineExtensions::GetSafe(array, index), array[expected]) << index;
        EXPECT_EQ(EngineExtensions::GetSafe(plain, index), plain[expected]) << index;
    }
    // With no entry to clamp to, the result is the element type's default: an empty string, a null
    // pointer or 0.
    EXPECT_EQ(EngineExtensions::GetSafe(std::vector<std::string>{}, 0), "");
    EXPECT_EQ(EngineExtensions::GetSafe(std::vector<const int*>{}, 3), nullptr);
    EXPECT_EQ(EngineExtensions::GetSafe(std::array<int, 0>{}, 0), 0);
}

// A component to search for. Its counter shows whether Awake has run, and how often.
class Marker : public engine::Behaviour {
public:
    void Awake() override { ++awakeCalls; }
    int awakeCalls = 0;
};

// A small tree:  Root ─┬─ A ─┬─ A1
//                      │     └─ A2 ─ Deep
//                      └─ B ─ B1
class HierarchyTest : public ::testing::Test {
protected:
    // Children are made in the order the search tests expect to meet them: A before B, and A1
    // before A2.
    HierarchyTest() {
        engine::RegisterCoreTypes(registry);
        registry.Register<Marker>("Marker");
        world = std::make_unique<engine::World>(registry, engine::Project{});
        root = world->CreateGameObject("Root");
        a = Child(*root, "A");
        a1 = Child(*a, "A1");
        a2 = Child(*a, "A2");
        deep = Child(*a2, "Deep");
        b = Child(*root, "B");
        b1 = Child(*b, "B1");
    }
    // The object is created without a parent and then attached, so it comes after the children the
    // parent already has.
    engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
        engine::GameObject* o = world->CreateGameObject(name);
        o->transform().SetParent(&parent.transform());
        return o;
    }

    // Declared before world, so it is destroyed after it.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    // Plain pointers to objects made by the world; the fixture does not delete them.
    engine::GameObject *root, *a, *a1, *a2, *deep, *b, *b1;
};

TEST_F(HierarchyTest, GetOrAddComponentAddsOnlyWhenMissing) {
    Marker* added = EngineExtensions::GetOrAddComponent<Marker>(*a);
    ASSERT_NE(added, nullptr);
    // No frame has been stepped, so Awake ran while the component was being added.
    EXPECT_EQ(added->awakeCalls, 1);
    EXPECT_EQ(EngineExtensions::GetOrAddComponent<Marker>(*a), added);
    EXPECT_EQ(a->GetComponents<Marker>().size(), 1u);
}

TEST_F(HierarchyTest, FindComponentInChildWithTagSearchesDepthFirstBelowTheParent) {
    // The root gets both the tag and the component, so the null result can only come from leaving
    // the parent out.
    root->SetTag("Player");
    root->AddComponent<Marker>();
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*root, "Player"), nullptr)
        << "the parent itself is not tested";

    // B is tagged and given its Marker before Deep, and lies nearer the root. The walk still goes
    // through A, A1, A2 and Deep before it reaches B.
    b->SetTag("Player");
    Marker* onB = b->AddComponent<Marker>();
    deep->SetTag("Player");
    Marker* onDeep = deep->AddComponent<Marker>();
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*root, "Player"), onDeep)
        << "the first child's subtree comes before the next child";
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(root->transform(), "Player"),
              onDeep);
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*a2, "Player"), onDeep);
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*root, "Finish"), nullptr);
    (void)onB;
}

TEST_F(HierarchyTest, ATaggedChildWithoutTheComponentEndsItsSubtreeSearch) {
    a2->SetTag("Player");                           // tagged, no Marker
    Marker* onDeep = deep->AddComponent<Marker>();  // below the tagged child: not reached
    deep->SetTag("Player");
    b1->SetTag("Player");
    Marker* onB1 = b1->AddComponent<Marker>();
    // A2 carries the tag, so the search stops there and its missing Marker becomes the answer for
    // that branch.
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*a, "Player"), nullptr);
    EXPECT_EQ(EngineExtensions::FindComponentInChildWithTag<Marker>(*root, "Player"), onB1)
        << "a miss in one child's subtree moves on to the next child";
    (void)onDeep;
}

TEST_F(HierarchyTest, FindDeepChildPrefersADirectChildThenChildOrder) {
    using TransformDeepChildExtension::FindDeepChild;
    // A second "Deep", as a direct child of the root, wins over the one found first below A.
    engine::GameObject* directDeep = Child(*root, "Deep");
    // directDeep was added last, after A and B. Names of direct children are therefore compared
    // before the search goes down into A.
    EXPECT_EQ(FindDeepChild(root->transform(), "Deep"), &directDeep->transform());
    // A has no direct child of that name, so the search goes down through A2.
    EXPECT_EQ(FindDeepChild(a->transform(), "Deep"), &deep->transform());

    // Two "Twin"s in different subtrees: the first child's subtree comes first.
    engine::GameObject* twinUnderA = Child(*a1, "Twin");
    Child(*b1, "Twin");
    EXPECT_EQ(FindDeepChild(root->transform(), "Twin"), &twinUnderA->transform());

    EXPECT_EQ(FindDeepChild(root->transform(), "Root"), nullptr) << "the parent never matches";
    EXPECT_EQ(FindDeepChild(root->transform(), "Missing"), nullptr);
    EXPECT_EQ(FindDeepChild(root->transform(), "A/A1"), nullptr) << "names, not paths";
}

// The name picks the child first and the component is then looked up on it. A caller gets null in
// both failing cases and cannot tell them apart.
TEST_F(HierarchyTest, GetComponentFromNamedChild) {
    using GetComponentFromChild::GetComponentFromNamedChild;
    Marker* onDeep = deep->AddComponent<Marker>();
    EXPECT_EQ(GetComponentFromNamedChild<Marker>(*root, "Deep"), onDeep);
    EXPECT_EQ(GetComponentFromNamedChild<Marker>(*root, "B1"), nullptr) << "no such component";
    EXPECT_EQ(GetComponentFromNamedChild<Marker>(*root, "Nobody"), nullptr) << "no such child";
    // A transform can be asked for like a component that was added.
    EXPECT_EQ(GetComponentFromNamedChild<engine::Transform>(*b, "B1"), &b1->transform());
}

}  // namespace
