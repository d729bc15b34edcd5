// Serialised fields: how each kind is read from authored data, copied with its object and
// written back; the registry of type names; assets loaded once and shared.

#include "engine/core/core_test_support.hpp"
#include "engine/core/text_asset.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Kept out of the registry on purpose, to test the name given to an unregistered type.
class Unlisted : public engine::Behaviour {};

class ReflectTest : public CoreTest {
protected:
    ReflectTest() {
        // One colour as hex without alpha and one as a list with alpha, so both forms are read
        // from a single asset.
        Write("palettes/warm.json",
              R"({"type": "Tests.Palette", "colors": ["#ff8000", [0, 0, 1, 0.5]]})");
    }

    // Loads one object with a Fields component holding `fields`, and a marker object "@m".
    Fields& Load(const std::string& fields) {
        // The text in `fields` is spliced in after the "type" member and its comma, so it must
        // hold at least one JSON member, without enclosing braces.
        Write("scenes/f.json", R"({"objects": [{"@id": "m", "name": "Marker"},
            {"name": "F", "components": [{"type": "Tests.Fields", )" +
                                   fields + "}]}]}");
        const engine::LoadResult loaded = world().LoadScene("scenes/f.json");
        EXPECT_TRUE(loaded.ok()) << loaded.message();
        return *world().Find("F")->GetComponent<Fields>();
    }
};

TEST_F(ReflectTest, EveryFieldKindReadsFromItsAuthoredForm) {
    Fields& f = Load(R"("flag": true, "number": -5, "small": 255, "ratio": 2, "text": "hi",
        "size": [1, 2], "offset": [1.5, 2, 3], "turn": [0, 90, 0], "tint": "#ff000080",
        "mask": ["Default", "Water"], "mood": "Angry", "list": [3, 1, 2],
        "spots": [{"label": "a", "at": [1, 0, 0], "marker": "@m"}, {"label": "b"}],
        "palette": "assets/palettes/warm.json", "anchor": "@m")");
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(f.number, -5);
    EXPECT_EQ(f.small, 255);
    EXPECT_EQ(f.ratio, 2.0f);
    EXPECT_EQ(f.text, "hi");
    EXPECT_EQ(f.size, engine::Vector2(1, 2));
    EXPECT_EQ(f.offset, engine::Vector3(1.5f, 2, 3));
    // Three numbers are Euler angles in degrees. The rotation is checked by what it does to a
    // direction, a quarter turn about Y taking forward to right, which leaves room for rounding.
    EXPECT_NEAR(glm::distance(f.turn * engine::kVectorForward, engine::kVectorRight), 0.0f, 1e-5f);
    // The last hex pair is alpha: 0x80 is 128, hence 128 / 255.
    EXPECT_EQ(f.tint, (engine::Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    // Layer names become bits: Default is bit 0 and Water bit 4, which gives 1 + 16 = 17.
    EXPECT_EQ(f.mask.value, (1u << 0) | (1u << 4));
    EXPECT_EQ(f.mood, Mood::Angry);
    EXPECT_THAT(f.list, ElementsAre(3, 1, 2));
    ASSERT_EQ(f.spots.size(), 2u);
    EXPECT_EQ(f.spots[0].label, "a");
    EXPECT_EQ(f.spots[0].at, engine::Vector3(1, 0, 0));
    EXPECT_EQ(f.spots[0].marker.get(), world().Find("Marker"));
    // The second spot leaves out its marker, and the reference stays empty.
    EXPECT_FALSE(f.spots[1].marker);
    // The cast gives null for an asset of another kind, so the ASSERT checks the type as well as
    // the presence.
    auto palette = std::dynamic_pointer_cast<Palette>(f.palette);
    ASSERT_TRUE(palette);
    // The JSON has no name, so the asset takes that of its file, without folder and extension.
    EXPECT_EQ(palette->name(), "warm");
    ASSERT_EQ(palette->colors.size(), 2u);
    EXPECT_EQ(palette->colors[0], (engine::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(palette->colors[1], (engine::Color{0, 0, 1, 0.5f}));
    // The same "@m" that gave an object for the marker gives that object's transform here: the
    // type of the field decides what a reference resolves to.
    EXPECT_EQ(f.anchor.get(), &world().Find("Marker")->transform());
}

TEST_F(ReflectTest, OtherAuthoredFormsOfTheSameValues) {
    // Four numbers for "turn" are quaternion components x, y, z, w: 0.7071068 is the sine and
    // cosine of 45 degrees, half of the same 90 degree turn. A colour of three numbers gets alpha
    // 1. A mask may be the raw bits, 6 being layers 1 and 2, and an enum its number.
    Fields& f = Load(R"("turn": [0, 0.7071068, 0, 0.7071068], "tint": [0.5, 0.25, 1],
        "mask": 6, "mood": 1, "palette": null, "anchor": null, "spots": [])");
    EXPECT_NEAR(glm::distance(f.turn * engine::kVectorForward, engine::kVectorRight), 0.0f, 1e-5f);
    EXPECT_EQ(f.tint, (engine::Color{0.5f, 0.25f, 1.0f, 1.0f}));
    EXPECT_EQ(f.mask.value, 6u);
    EXPECT_EQ(f.mood, Mood::Angry);
    EXPECT_FALSE(f.palette);
    EXPECT_FALSE(f.anchor);
}

TEST_F(ReflectTest, AssetsAreLoadedOnceAndShared) {
    // The two objects spell the same path differently, so sharing works only if paths are
    // normalised before the lookup.
    Write("scenes/two.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Tests.Fields", "palette": "palettes/warm.json"}]},
        {"name": "B", "components": [{"type": "Tests.Fields", "palette": "assets/palettes/./warm.json"}]}]})");
    ASSERT_TRUE(world().LoadScene("scenes/two.json").ok());
    auto a = world().Find("A")->GetComponent<Fields>()->palette;
    auto b = world().Find("B")->GetComponent<Fields>()->palette;
    EXPECT_EQ(a, b);
    EXPECT_EQ(world().assets().Load<Palette>("palettes/warm.json"), a);
    EXPECT_TRUE(world().assets().IsLoaded("assets/palettes/warm.json"));

    // The capture must exist before the calls whose errors it counts. TryLoad answers a failure
    // with null and one logged error, here for a missing file and for a path whose second ".."
    // climbs out of the asset root.
    engine::log::Capture log;
    EXPECT_EQ(world().assets().TryLoad<Palette>("palettes/none.json"), nullptr);
    EXPECT_EQ(world().assets().TryLoad<Palette>("prefabs/../../x.json"), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);
}

TEST_F(ReflectTest, OtherFileKindsComeFromTheirLoaders) {
    Write("texts/a.txt", "hello");
    int reads = 0;
    world().assets().RegisterLoader(".txt", [&](engine::AssetDatabase&, const std::string& path,
                                                const std::filesystem::path& file) {
        ++reads;
        auto asset = std::make_shared<Palette>();
        // The name records which path the loader was handed and whether the file was there, so one
        // comparison below checks both: the path arrives without "assets/", and the file can be
        // opened as given.
        asset->SetName(path + (std::filesystem::exists(file) ? "" : " (missing)"));
        return asset;
    });
    auto a = world().assets().Load("assets/texts/a.txt");
    EXPECT_EQ(a->name(), "texts/a.txt");
    EXPECT_EQ(world().assets().Load("texts/a.txt"), a);
    // The second Load, under the other spelling, was served without calling the loader again.
    EXPECT_EQ(reads, 1);

    auto made = std::make_shared<Palette>();
    // No such file is written, so the Load below can succeed only through the asset registered
    // here.
    world().assets().Add("assets/made/p.json", made);
    EXPECT_EQ(world().assets().Load<Palette>("made/p.json"), made);

    // A try block is used so that the fields of the error can be inspected; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
        world().assets().Load("sounds/a.ogg");
        ADD_FAILURE() << "loaded a file nobody can read";
    } catch (const engine::LoadError& e) {
        EXPECT_EQ(e.file, "sounds/a.ogg");
        EXPECT_THAT(e.message, ::testing::HasSubstr("no loader"));
    }
}

TEST_F(ReflectTest, TextFilesAreTextAssetsReadWholeUpToALimit) {
    Write("languages/en.ini", "[menu_play]\r\ntext=PLAY\n");
    auto text = world().assets().Load<engine::TextAsset>("languages/en.ini");
    // The carriage return survives, so line endings are not translated on reading.
    EXPECT_EQ(text->text, "[menu_play]\r\ntext=PLAY\n");
    EXPECT_EQ(text->name(), "en");
    EXPECT_EQ(world().assets().Load("assets/languages/en.ini"), text);

    // One byte over the limit and exactly at it: the limit itself is still allowed.
    Write("notes/big.txt", std::string(engine::TextAsset::kMaxBytes + 1, 'x'));
    Write("notes/fits.txt", std::string(engine::TextAsset::kMaxBytes, 'x'));
    EXPECT_EQ(world().assets().Load<engine::TextAsset>("notes/fits.txt")->text.size(),
              engine::TextAsset::kMaxBytes);
    // The loader is chosen by extension first, so the folder "notes", having none, fails with "no
    // loader". The folder named "folder.txt" gets past that step and fails because it is not a
    // regular file.
    const std::pair<const char*, const char*> bad[] = {
        {"notes/big.txt", "more than the"},
        {"notes/missing.txt", "not a regular file"},
        {"notes/folder.txt", "not a regular file"},
        {"notes", "no loader"},
    };
    std::filesystem::create_directories(root_ / "notes" / "folder.txt");
    for (const auto& [path, message] : bad) {
        try {
            world().assets().Load(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file, path);
            EXPECT_THAT(e.message, ::testing::HasSubstr(message)) << path;
        }
    }
}

TEST_F(ReflectTest, AssetPathsNormalise) {
    // A leading "assets/" is dropped and "." and ".." are folded. The empty string stands for a
    // refused path: an absolute one, one that leaves the root, or one with nothing left. In
    // "skins/../../x.json" the first ".." cancels "skins" and the second would go above the root.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"skins/red.json", "skins/red.json"},
        {"assets/skins/red.json", "skins/red.json"},
        {"skins/./red.json", "skins/red.json"},
        {"skins/x/../red.json", "skins/red.json"},
        {"/etc/passwd", ""},
        {"../x.json", ""},
        {"skins/../../x.json", ""},
        {"", ""},
        {"assets/", ""},
        {".", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(engine::AssetDatabase::Normalize(in), out) << in;
}

TEST_F(ReflectTest, CopiesCarryEveryFieldAndRemapInnerReferences) {
    Fields& f = Load(R"("number": 7, "text": "t", "list": [1, 2], "mood": "Angry",
        "spots": [{"label": "a", "marker": "@m"}], "palette": "palettes/warm.json", "anchor": "@m")");
    // Inner becomes a child of the copied object, while Marker stays outside its tree. The two
    // spots thus hold one reference to remap and one to keep.
    engine::GameObject* inner = world().CreateGameObject("Inner");
    inner->transform().SetParent(&f.transform());
    f.spots.push_back(Spot{"inner", {}, inner});

    Fields* copy = world().Instantiate(f);
    EXPECT_EQ(copy->number, 7);
    EXPECT_EQ(copy->text, "t");
    EXPECT_THAT(copy->list, ElementsAre(1, 2));
    EXPECT_EQ(copy->mood, Mood::Angry);
    EXPECT_EQ(copy->palette, f.palette);  // shared, not copied
    EXPECT_EQ(copy->anchor.get(), &world().Find("Marker")->transform());
    ASSERT_EQ(copy->spots.size(), 2u);
    EXPECT_EQ(copy->spots[0].marker.get(), world().Find("Marker"));
    // Remapping reaches references held in structs inside a list, not only direct fields.
    EXPECT_EQ(copy->spots[1].marker.get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_NE(copy->spots[1].marker.get(), inner);
}

TEST_F(ReflectTest, FieldsWriteBackToJson) {
    Fields& f = Load(R"("flag": true, "number": 3, "offset": [1, 2, 3], "mood": "Angry",
        "list": [4, 5], "mask": 5, "tint": [1, 0, 0, 1])");
    engine::Json out = engine::Json::object();
    // Some kinds come out in one fixed form, whatever form they were read from: the enum as its
    // name, the mask as a number, the colour as four numbers.
    f.type().write(f, out);
    EXPECT_EQ(out["flag"], true);
    EXPECT_EQ(out["number"], 3);
    EXPECT_EQ(out["offset"], engine::Json::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(out["mood"], "Angry");
    EXPECT_EQ(out["list"], engine::Json::parse("[4, 5]"));
    EXPECT_EQ(out["mask"], 5);
    EXPECT_EQ(out["tint"], engine::Json::parse("[1.0, 0.0, 0.0, 1.0]"));
    // Written in the order the fields are named.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it)
        keys.push_back(it.key());
    // The keys equal the full field list, so fields the scene did not mention are written too.
    EXPECT_EQ(keys, f.type().fields);
}

TEST_F(ReflectTest, RegistryKnowsNamesFieldsOperationsAndHooks) {
    EXPECT_EQ(registry_.Find("Tests.Probe"), &engine::TypeOf<Probe>());
    // Only the full registered name is found, not its last part.
    EXPECT_EQ(registry_.Find("Probe"), nullptr);
    EXPECT_EQ(registry_.NameOf<Probe>(), "Tests.Probe");
    EXPECT_EQ(registry_.NameOf<engine::Transform>(), "Transform");
    // A type nobody registered goes by its C++ name, written the way data names types.
    EXPECT_THAT(registry_.NameOf<Unlisted>(), ::testing::StartsWith("coretest."));
    // Only the two ends of the name are checked, because Unlisted sits in an unnamed namespace and
    // compilers spell that middle part differently.
    EXPECT_THAT(registry_.NameOf<Unlisted>(), ::testing::EndsWith(".Unlisted"));
    // The names come sorted, and asking for the name of Unlisted above did not register it.
    EXPECT_THAT(registry_.Names(),
                ElementsAre("Mesh", "Tests.Fields", "Tests.Palette", "Tests.Probe", "Transform"));

    const engine::TypeInfo& probe = engine::TypeOf<Probe>();
    EXPECT_TRUE(probe.isComponent);
    EXPECT_THAT(probe.fields, ElementsAre("label", "speed", "count", "push", "target", "other",
                                          "onPoke", "onCount"));
    ASSERT_NE(probe.FindOperation("SetSpeed"), nullptr);
    EXPECT_EQ(probe.FindOperation("SetSpeed")->argKind, engine::ValueKind::Float);
    EXPECT_EQ(probe.FindOperation("Push")->argKind, engine::ValueKind::Vector3);
    EXPECT_EQ(probe.FindOperation("Rename")->argKind, engine::ValueKind::String);
    EXPECT_EQ(probe.FindOperation("Poke")->argKind, engine::ValueKind::None);
    EXPECT_EQ(probe.FindOperation("Update"), nullptr);
    // The whole mask is compared, so a further hook bit would fail as surely as a lacking one.
    // Awake and OnEnable, which Probe also logs, are not among these bits.
    EXPECT_EQ(probe.hooks,
              engine::kHookUpdate | engine::kHookFixedUpdate | engine::kHookLateUpdate);
    EXPECT_EQ(engine::TypeOf<Fields>().hooks, 0u);
    EXPECT_FALSE(engine::TypeOf<Palette>().isComponent);

    // An operation refuses a target or argument of the wrong kind.
    Probe& p = AddProbe("P");
    // On the same object as the probe, so only the component's type can be the reason for refusing
    // it as a target.
    Fields* other = p.gameObject().AddComponent<Fields>();
    EXPECT_TRUE(probe.FindOperation("SetSpeed")->invoke(p, engine::Value(1.5f)));
    EXPECT_EQ(p.speed, 1.5f);
    EXPECT_FALSE(probe.FindOperation("SetSpeed")->invoke(p, engine::Value(std::string("x"))));
    EXPECT_FALSE(probe.FindOperation("Poke")->invoke(*other, engine::Value()));
}

TEST_F(ReflectTest, WeakHandlesFollowTheirObject) {
    Probe& p = AddProbe("P");
    engine::Ref<Probe> a = &p;
    // A handle converts to one of a base type and follows the same object.
    engine::Ref<engine::Behaviour> base = a;
    engine::Ref<engine::Object> object = &p;
    engine::Ref<Probe> none;
    EXPECT_EQ(base.get(), &p);
    EXPECT_EQ(object.object(), &p);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(p.ToString(), "P (Tests.Probe)");
    EXPECT_EQ(p.gameObject().ToString(), "P (GameObject)");
    // A component and the object it sits on have separate ids.
    EXPECT_NE(p.GetInstanceID(), p.gameObject().GetInstanceID());
    world().Destroy(p.gameObject());
    // Lets a frame pass after Destroy before the handles are examined.
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(base);
    EXPECT_EQ(object.object(), nullptr);
    // A handle whose object is gone compares equal to one that was never set.
    EXPECT_TRUE(a == none);
}

}  // namespace
}  // namespace coretest
