// Small props: impact effects at the trigger speed and by layer, spawning at a place or at the
// spawner, and self-destruction on game time.

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "game/hazards/collision_templates_spawner.hpp"
#include "game/hazards/destroy_delayed.hpp"
#include "game/hazards/restart_scene.hpp"
#include "game/hazards/spawn_template.hpp"
#include "hazards_test_support.hpp"

namespace hazardstest {
namespace {

using engine::Vector3;

// Slab puts the spawner on static ground and Ball drops bodies onto it. The template's copies
// carry EffectMark, so Effects() finds what the collisions spawned, and where.
class ImpactTest : public HazardsWorld {
protected:
    // A static slab whose top is at 0, with the spawner on it.
    CollisionTemplatesSpawner& Slab(float velocityTrigger,
                                    engine::LayerMask mask = engine::kAllLayers) {
        // Centred half a unit down and one unit thick, so the top face lies at y = 0. It spans x
        // from -20 to 20, which leaves room for balls set far enough apart not to touch each
        // other.
        engine::GameObject& slab = Ground({0, -0.5f, 0}, {40, 1, 10});
        auto* s = slab.AddComponent<CollisionTemplatesSpawner>();
        s->velocityTrigger = velocityTrigger;
        s->layerMask = mask;
        s->template_ = EffectTemplate();
        return *s;
    }
    // A weightless ball falling straight down at a constant speed, touching the slab after a few
    // steps.
    void Ball(float x, float speed, int layer = 0) {
        // The ball's underside starts three and a half steps of travel above the slab, so balls of
        // different speeds arrive on the same step. At speed 5 and a 0.02 step it starts at y =
        // 0.85 and drops 0.1 a step: 0.55 after three steps, 0.45 and overlapping after four. The
        // odd half keeps the touch away from a step boundary, where rounding would decide it.
        engine::GameObject& o = Object("Ball", {x, 0.5f + 3.5f * speed * dt(), 0}, layer);
        o.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* body = o.AddComponent<engine::Rigidbody>();
        // Without gravity the speed at impact is the speed passed in, which a comparison as fine
        // as 4.99 against 5 depends on.
        body->SetUseGravity(false);
        body->SetVelocity({0, -speed, 0});
    }
};

TEST_F(ImpactTest, EffectFromExactlyTheTriggerSpeed) {
    Slab(5.0f);
    struct Case {
        float x, speed;
        bool effect;
    };
    // 4.99 and 5.0 sit on either side of the trigger, which is inclusive. Keep the rows in
    // ascending x: the expected list is built in this order and compared with sorted positions.
    const Case cases[] = {
        {-15, 4.0f, false}, {-5, 4.99f, false}, {5, 5.0f, true}, {15, 8.0f, true}};
    for (const Case& c : cases)
        Ball(c.x, c.speed);
    Steps(10);
    std::vector<float> at;
    for (const EffectMark* m : Effects())
        at.push_back(m->transform().position().x);
    std::vector<float> expected;
    for (const Case& c : cases) {
        if (c.effect) expected.push_back(c.x);
    }
    // The sizes must agree before the loop below, which indexes both lists by the length of the
    // first.
    ASSERT_EQ(at.size(), expected.size());
    // Sorting by x makes the check independent of the order in which Effects() returns the copies.
    std::sort(at.begin(), at.end());
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], expected[i], 0.05f);
}

TEST_F(ImpactTest, EffectAtTheFirstContactUnturned) {
    // A trigger speed of 0 lets this slow ball through, so the count below depends on contacts
    // alone.
    Slab(0.0f);
    Ball(2.0f, 3.0f);
    // The touch comes at about the fourth step, so the ball goes on pressing against the slab for
    // several more. A spawner that fired for each step of contact would leave more than one
    // effect.
    Steps(10);
    const std::vector<EffectMark*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);  // one per collision begun, not per step of contact
    const engine::Transform& t = effects[0]->transform();
    EXPECT_NEAR(t.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(t.position().y, 0.0f, 0.05f);
    EXPECT_EQ(t.rotation(), engine::kQuaternionIdentity);
    EXPECT_EQ(t.parent(), nullptr);
}

TEST_F(ImpactTest, OnlyTheMasksLayersCount) {
    // The mask is held against the layer of the body that hits. The slab itself is on kGround,
    // which this mask leaves out, and the kCar ball still gets its effect.
    Slab(0.0f, Mask(kCar));
    Ball(-5.0f, 3.0f, 0);
    Ball(5.0f, 3.0f, kCar);
    Steps(10);
    const std::vector<EffectMark*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NEAR(effects[0]->transform().position().x, 5.0f, 0.05f);
}

TEST_F(ImpactTest, DefaultsCountEveryCollision) {
    // Built by hand because Slab() assigns both the speed and the mask, which would hide the
    // component's defaults.
    engine::GameObject& slab = Ground({0, -0.5f, 0}, {40, 1, 10});
    auto* s = slab.AddComponent<CollisionTemplatesSpawner>();
    EXPECT_EQ(s->layerMask, engine::kAllLayers);
    EXPECT_EQ(s->velocityTrigger, 0.0f);
    s->template_ = EffectTemplate();
    float x = -15.0f;
    // Layer 31 is the top bit of the 32-bit mask, so a default that missed it would show here. The
    // balls land at x = -15, -7, 1 and 9, all on the slab and well apart.
    for (int layer : {0, kCar, kTrap, 31}) {
        Ball(x, 0.5f, layer);
        x += 8.0f;
    }
    Steps(12);
    EXPECT_EQ(Effects().size(), 4u);
}

// ---------------------------------------------------------------- spawn template

class SpawnTemplateTest : public HazardsWorld {
protected:
    SpawnTemplateTest() {
        engine::GameObject& o = Object("Spawner", {1, 2, 3});
        // The spawner is turned so that the tests expecting an identity rotation would fail if a
        // copy took over the spawner's own.
        o.transform().SetEulerAngles({0, 45, 0});
        spawner = o.AddComponent<SpawnTemplate>();
        spawner->template_ = EffectTemplate("Confetti");
        place = &Object("Place", {-4, 0, 9}).transform();
        place->SetEulerAngles({10, 20, 30});
    }
    SpawnTemplate* spawner = nullptr;
    engine::Transform* place = nullptr;
};

TEST_F(SpawnTemplateTest, SpawnsAtThePlaceWithItsRotation) {
    // The constructor leaves this field unset. Tests that want the authored place assign it
    // themselves, and the others get the fallback to the spawner.
    spawner->position = place;
    engine::GameObject* made = spawner->Spawn();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), place->position());
    EXPECT_EQ(made->transform().rotation(), place->rotation());
    EXPECT_EQ(made->parent(), nullptr);
    EXPECT_NE(made->GetComponent<EffectMark>(), nullptr);
}

TEST_F(SpawnTemplateTest, WithoutAPlaceSpawnsAtTheSpawnerUnturned) {
    engine::GameObject* made = spawner->Spawn();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(made->transform().rotation(), engine::kQuaternionIdentity);
    // An explicit null place gives the same unturned result as leaving the field unset.
    made = spawner->Spawn(EffectTemplate("Other"), nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().rotation(), engine::kQuaternionIdentity);
}

TEST_F(SpawnTemplateTest, AnotherAssetAtTheAuthoredPlace) {
    spawner->position = place;
    engine::GameObject* made = spawner->Spawn(EffectTemplate("Sparks"));
    ASSERT_NE(made, nullptr);
    // rfind from position 0 is a prefix test, so the copy's name may carry a suffix after the
    // template's.
    EXPECT_EQ(made->name().rfind("Sparks", 0), 0u);
    EXPECT_EQ(made->transform().position(), place->position());
}

TEST_F(SpawnTemplateTest, NothingToSpawnIsLoggedNotFatal) {
    engine::log::Capture log;
    // With the template emptied and no other asset passed, Spawn has to return null and log a
    // single warning instead of failing.
    spawner->template_.reset();
    EXPECT_EQ(spawner->Spawn(), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Warning, "nothing to spawn"), 1u);
    EXPECT_TRUE(Effects().empty());
}

// Spawning from scene data: the asset, and the place, written in the callback's binding.
class Fire : public engine::Behaviour {
public:
    engine::Event<> OnFire;
    template <class V>
    void Reflect(V& v) {
        // This field name is the key scene data binds to, and it also begins the pointers expected
        // in the load errors, such as /OnFire/0/arg.
        v.Field("OnFire", OnFire);
    }
};

class AuthoredSpawnTest : public HazardsWorld {
protected:
    AuthoredSpawnTest() {
        // The type has to be registered before a test loads a file that names it.
        registry.Register<Fire>("Tests.Fire");
        Write("prefabs/puff.json",
              R"({"name": "Puff", "components": [{"type": "Tests.EffectMark"}]})");
        Write("prefabs/sparks.json",
              R"({"name": "Sparks", "components": [{"type": "Tests.EffectMark"}]})");
    }
    // A rig with a spawner whose authored place is `place`, another place `other`, and a
    // trigger whose bindings are `bindings`.
    static std::string Rig(const std::string& bindings) {
        // The bindings go in as raw JSON and must form a whole array. The spawner is given no
        // template of its own, so what it spawns has to come from the binding. The two places
        // differ in position and rotation, so a mix-up shows in either.
        return R"({"name": "Rig", "children": [
          {"@id": "spawner", "name": "Spawner", "transform": {"position": [1, 2, 3]},
           "components": [{"type": "SpawnTemplate", "position": "@place"}]},
          {"@id": "place", "name": "Place", "transform": {"position": [0, 0, 5], "rotation": [0, 90, 0]}},
          {"@id": "other", "name": "Other", "transform": {"position": [-3, 0, 7], "rotation": [0, 0, 30]}},
          {"name": "Trigger", "components": [{"type": "Tests.Fire", "OnFire": )" +
               bindings + "}]}]}";
    }
    EffectMark* Made(const std::string& name) {
        for (EffectMark* e : Effects())
            if (e->gameObject().name().rfind(name, 0) == 0) return e;
        return nullptr;
    }
};

TEST_F(AuthoredSpawnTest, AnAssetAndAPlaceWrittenInTheBindingAreSpawned) {
    // One value under "arg" leaves the place to the spawner's own field, while "args" gives asset
    // and place together. The asset path is accepted with or without the leading assets/.
    Write("prefabs/rig.json", Rig(R"([
      {"target": "@spawner", "component": "SpawnTemplate", "method": "Spawn",
       "arg": "assets/prefabs/puff.json"},
      {"target": "@spawner", "component": "SpawnTemplate", "method": "Spawn",
       "args": ["prefabs/sparks.json", "@other"]}])"));
    auto rig = world->assets().Load<engine::Prefab>("prefabs/rig.json");
    ASSERT_NE(rig, nullptr);
    // Two copies: each one's bindings point into itself.
    world->Instantiate(*rig, Vector3(100, 0, 0), engine::kQuaternionIdentity);
    // The first copy stands 100 units away, so a binding that resolved into the wrong copy would
    // put its effect far from the places checked below.
    engine::GameObject* second =
        world->Instantiate(*rig, Vector3(0, 0, 0), engine::kQuaternionIdentity);
    Fire* fire = second->GetComponentInChildren<Fire>();
    ASSERT_NE(fire, nullptr);
    fire->OnFire.Invoke();
    ASSERT_EQ(Effects().size(), 2u);
    // Looked up beneath the second copy, since a search by name through the world could find the
    // first copy's place.
    const engine::Transform& place = *second->transform().Find("Place");
    const engine::Transform& other = *second->transform().Find("Other");
    EffectMark* puff = Made("Puff");
    EffectMark* sparks = Made("Sparks");
    ASSERT_NE(puff, nullptr);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(puff->transform().position(), place.position());  // the authored place
    EXPECT_EQ(puff->transform().rotation(), place.rotation());
    EXPECT_EQ(sparks->transform().position(), other.position());  // the written one
    EXPECT_EQ(sparks->transform().rotation(), other.rotation());
}

TEST_F(AuthoredSpawnTest, AWrittenPlaceThatIsGoneSpawnsAtTheSpawner) {
    Write("scenes/rig.json", "{\"objects\": [" + Rig(R"([
      {"target": "@spawner", "component": "SpawnTemplate", "method": "Spawn",
       "args": ["prefabs/sparks.json", "@other"]}])") +
                                 "]}");
    ASSERT_TRUE(world->LoadScene("scenes/rig.json").ok());
    // The frame that follows lets the object be gone before the binding fires.
    world->Destroy(*world->Find("Other"));
    Frames(1);
    world->FindObjectOfType<Fire>()->OnFire.Invoke();
    EffectMark* sparks = Made("Sparks");
    ASSERT_NE(sparks, nullptr);
    // The fallback is the spawner at (1, 2, 3), not its authored place at (0, 0, 5): a written
    // place that has gone counts as no place.
    EXPECT_EQ(sparks->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(sparks->transform().rotation(), engine::kQuaternionIdentity);
}

TEST_F(AuthoredSpawnTest, BadWrittenValuesAreLoadErrorsNamingTheBinding) {
    struct Case {
        const char* binding;
        const char* pointer;
        const char* message;
    };
    // Each binding is a JSON fragment pasted in after the method name. Pointer and message are
    // looked for as substrings, so /OnFire/0 also matches an error that points deeper into that
    // binding.
    const Case cases[] = {
        {R"("arg": "prefabs/none.json")", "/OnFire/0/arg", "no asset at"},
        {R"("arg": 4)", "/OnFire/0", "must be an asset"},
        {R"("arg": "assets/skins/a.json")", "/OnFire/0", "not that asset"},
        {R"("args": ["prefabs/puff.json", "somewhere"])", "/OnFire/0", "must be an object"},
        {R"("args": ["prefabs/puff.json", "@nobody"])", "/OnFire/0/args/1", "no object with id"},
        {R"("args": ["prefabs/puff.json"])", "/OnFire/0/args", "two values"},
        {R"("arg": "prefabs/puff.json", "args": ["prefabs/puff.json", "@place"])", "/OnFire/0",
         "not both"},
    };
    // This file has to exist, so that its case fails on the kind of asset and not on a missing
    // one.
    Write("skins/a.json", R"({"type": "SkinData", "id": "a"})");  // an asset, not a prefab
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        Write("scenes/bad.json",
              "{\"objects\": [" +
                  Rig(std::string(R"([{"target": "@spawner", "component": "SpawnTemplate", )"
                                  R"("method": "Spawn", )") +
                      c.binding + "}]") +
                  "]}");
        engine::log::Capture log;
        const engine::LoadResult loaded = world->LoadScene("scenes/bad.json");
        // Fatal, because error() is read next and makes sense only for a failed load. It also ends
        // the test, so later cases do not run after a failure here.
        ASSERT_FALSE(loaded.ok());
        const engine::LoadError& error = loaded.error();
        const std::string text = error.what();
        EXPECT_NE(text.find(c.pointer), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------- destroy delayed

class DestroyDelayedTest : public HazardsWorld {
protected:
    // Returns a Ref, which turns false once the object is destroyed, so tests can ask about it
    // afterwards. The child is there to show that the whole hierarchy goes.
    engine::Ref<engine::GameObject> Doomed(float delay) {
        engine::GameObject& o = Object("Smoke");
        Child(o, "Puff");
        o.AddComponent<DestroyDelayed>()->delay = delay;
        return engine::Ref<engine::GameObject>(&o);
    }
};

TEST_F(DestroyDelayedTest, GoesAfterItsDelayOfGameTime) {
    auto smoke = Doomed(1.5f);
    Frames(90);  // started on frame 1: due 1.5 s later, on frame 91
    EXPECT_TRUE(smoke);
    Frames(1);
    EXPECT_FALSE(smoke);
    EXPECT_EQ(world->Find("Puff"), nullptr);  // with its children
}

TEST_F(DestroyDelayedTest, PausedGameTimePausesTheCountdown) {
    auto smoke = Doomed(1.5f);
    Frames(60);
    // The 600 frames at scale 0 would be ten seconds, far beyond the delay, yet add nothing. The
    // 60 frames before and 30 after make 90, and the next one destroys it, just as in the unpaused
    // test.
    world->time().timeScale = 0.0f;
    Frames(600);
    EXPECT_TRUE(smoke);
    world->time().timeScale = 1.0f;
    Frames(30);
    EXPECT_TRUE(smoke);
    Frames(1);
    EXPECT_FALSE(smoke);
}

TEST_F(DestroyDelayedTest, ZeroGoesByTheNextFrame) {
    auto smoke = Doomed(0.0f);
    Frames(1);
    EXPECT_FALSE(smoke);
}

// ---------------------------------------------------------------- restart shortcut

class RestartSceneTest : public HazardsWorld {
protected:
    RestartSceneTest() {
        Write("scenes/level.json", R"({"objects": [
            {"name": "Marker"},
            {"name": "Dev", "components": [{"type": "RestartScene"}]}]})");
        // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(world->LoadScene("scenes/level.json").ok());
        marker = world->Find("Marker");
    }
    engine::Ref<engine::GameObject> marker;
};

TEST_F(RestartSceneTest, RestartReloadsTheLevelInPlaceOfEverything) {
    engine::GameObject& extra = Object("Left Over");
    const engine::Ref<engine::GameObject> leftOver(&extra);
    // Called directly, the restart takes effect before the call returns: the checks below run
    // without another frame. The object made in code goes too, though the scene file never listed
    // it.
    world->FindObjectOfType<RestartScene>()->Restart();
    EXPECT_FALSE(marker);
    EXPECT_FALSE(leftOver);
    EXPECT_NE(world->Find("Marker"), nullptr);
    EXPECT_EQ(world->activeScene().path(), "scenes/level.json");
}

TEST_F(RestartSceneTest, TheRKeyRestartsAtTheEndOfThatFrame) {
    // The fixture's world has no input system, so this test adds one.
    auto* input = world->AddSystem(std::make_unique<engine::Input>());
    engine::ScriptedInput script;
    // No frame has run yet, so the tap falls on the third: two frames leave the marker alive and
    // the next one removes it.
    script.Tap(3, engine::KeyCode::R);
    input->AddSource(std::make_unique<engine::ScriptedInput>(std::move(script)));
    Frames(2);
    EXPECT_TRUE(marker);
    Frames(1);
    EXPECT_FALSE(marker);
    // The old Ref is dead after the reload, so it is pointed at the new marker, which would vanish
    // in turn if the restart fired again.
    marker = world->Find("Marker");
    Frames(5);  // a key held or let go does not restart again
    EXPECT_TRUE(marker);
}

TEST_F(RestartSceneTest, WithoutInputNothingHappens) {
    engine::log::Capture log;
    // RestartScene runs here in a world without an input system, which has to leave the level
    // alone and log no error.
    Frames(5);
    EXPECT_TRUE(marker);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
}

}  // namespace
}  // namespace hazardstest
