// Every kind of bad authored file: one LoadError naming the file and the JSON pointer, logged
// once, and the world exactly as it was.

#include <sys/stat.h>

#include "engine/core/core_test_support.hpp"
#include "engine/core/json.hpp"
#include "engine/core/project.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Feeds broken scene, prefab, asset and project files to the loader and checks where the error
// points and that the world is left alone. A table of BadFile rows drives one parameterized test,
// which writes the files of a row, loads the scene either at once or over several frames, and
// compares the error, the log and the world with what stood before. The small builders above the
// table wrap a fragment in an otherwise good scene, so that the fragment is the one thing wrong.
// Separate tests cover project files, whose errors are thrown rather than returned, and the size
// limit on scenes.
struct BadFile {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* what;
    std::string scene;  // the text of scenes/bad.json; empty: no such file
    std::string file;   // the file the error names
    // Counted from the root of the file named above, which need not be the scene. Empty means the
    // document as a whole.
    std::string pointer;
    std::string message;                                           // part of the message
    // Written before the load, as pairs of path and text. The default lets a row that needs only
    // its scene leave this out.
    std::vector<std::pair<std::string, std::string>> others = {};  // further files
};

// A scene of one object with one probe whose fields are `fields`.
std::string OneProbe(const std::string& fields) {
    // The fields are pasted in as raw JSON after a comma, so they must not be empty or end in a
    // comma. The object carries the id "a", which lets a row refer back to it as "@a".
    return R"({"objects": [{"@id": "a", "name": "A", "components": [{"type": "Tests.Probe", )" +
           fields + "}]}]}";
}
// The same wrapping for Tests.Fields, but this object has no id, so a row built here cannot refer
// to its own object.
std::string OneFields(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Tests.Fields", )" + fields +
           "}]}]}";
}

// A scene whose one object has `levels` levels of children below it.
std::string NestedChildren(int levels) {
    // With 2 levels this gives {"objects": [{"children": [{"children": [{}]}]}]}. The text is well
    // formed at every depth, so nesting is the only thing that can be refused.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text + "]}";
}
// Where reading stops in NestedChildren: the default limit of 200 levels is 100 objects deep.
std::string DepthLimitPointer() {
    // The root object and the objects array take levels 1 and 2, and each object in the chain adds
    // itself and its children array. Object n therefore opens level 2n + 1: the 99th opens level
    // 199, its array level 200, and the 100th would open level 201. The pointer names that 100th
    // object, so it has 99 "/children/0" steps after the first object.
    std::string p = "/objects/0";
    for (int i = 1; i < 100; ++i)
        p += "/children/0";
    return p;
}

// A scene with an object of `keys` keys under "/x", or an array of `items` items there.
std::string ManyKeys(int keys) {
    // The keys are distinct, k0, k1 and so on, so the number of members equals the number of keys
    // read. "x" is itself no scene key; that the error is about the count shows that the limit
    // stops the reading before the loader looks at what the keys mean.
    std::string text = R"({"objects": [], "x": {)";
    for (int i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return text + "}}";
}
std::string ManyItems(int items) {
    // Two bytes an item make about 2 MB of text for 1,000,001 items. The row that uses it expects
    // the item limit to be named, so the default byte limit has to lie above that size.
    std::string text = R"({"objects": [], "x": [)";
    for (int i = 0; i < items; ++i)
        text += i ? ",0" : "0";
    return text + "]}";
}

// Built on the first call and kept for the whole run. Tests carry an index into this table instead
// of a row, so the rows must have the same order when the tests are registered and when they run,
// and references to them stay valid.
const std::vector<BadFile>& Cases() {
    // Where a scene pulls in a prefab or asset, the row names the file that holds the mistake,
    // with a pointer inside that file. For a ring of files this is where the ring closes: a.json
    // names b.json, b.json names a.json again, and the error is at that reference in b.json. The
    // prefab ring spells the way back as "assets/prefabs/a.json", so a path with and without the
    // leading folder must count as the same file.
    static const std::vector<BadFile> cases = {
        {"MissingFile", "", "scenes/bad.json", "", "no such scene file"},
        {"NotJson", R"({"objects": [)", "scenes/bad.json", "/objects/0", "not valid JSON"},
        {"NotAnObject", "[1, 2]", "scenes/bad.json", "", "expected an object"},
        // The default limits: 10,000 keys in one object, 1,000,000 items in one array.
        {"TooManyKeys", ManyKeys(10001), "scenes/bad.json", "/x",
         "more than the limit of 10000 keys in one object"},
        {"TooManyItems", ManyItems(1000001), "scenes/bad.json", "/x",
         "more than the limit of 1000000 items in one array"},
        {"UnknownSceneKey", R"({"objects": [], "lights": []})", "scenes/bad.json", "/lights",
         "unknown key"},
        {"ObjectsNotAnArray", R"({"objects": {}})", "scenes/bad.json", "/objects", "an array"},
        {"NameNotAString", R"({"objects": [{"name": 5}]})", "scenes/bad.json", "/objects/0/name",
         "expected a name, found an integer"},
        {"ActiveNotABoolean", R"({"objects": [{"active": 1}]})", "scenes/bad.json",
         "/objects/0/active", "expected a boolean"},
        {"UnknownObjectKey", R"({"objects": [{"colour": "red"}]})", "scenes/bad.json",
         "/objects/0/colour", "unknown key"},
        {"UnknownTransformKey", R"({"objects": [{"transform": {"skew": [1, 2, 3]}}]})",
         "scenes/bad.json", "/objects/0/transform/skew", "unknown key"},
        {"ShortPosition", R"({"objects": [{"transform": {"position": [1, 2]}}]})",
         "scenes/bad.json", "/objects/0/transform/position", "array of 3 numbers"},
        {"UnknownTag", R"({"objects": [{"tag": "Boss"}]})", "scenes/bad.json", "/objects/0/tag",
         "unknown tag"},
        {"UnknownLayerName", R"({"objects": [{"layer": "Clouds"}]})", "scenes/bad.json",
         "/objects/0/layer", "unknown layer"},
        {"LayerOutOfRange", R"({"objects": [{"layer": 40}]})", "scenes/bad.json",
         "/objects/0/layer", "0 to 31"},
        {"FieldOfWrongType", OneProbe(R"("speed": "fast")"), "scenes/bad.json",
         "/objects/0/components/0/speed", "expected a number, found a string"},
        {"VectorElementOfWrongType", OneProbe(R"("push": [1, "a", 3])"), "scenes/bad.json",
         "/objects/0/components/0/push/1", "expected a number"},
        {"IntegerOutOfRange", OneFields(R"("small": 300)"), "scenes/bad.json",
         "/objects/0/components/0/small", "integer in range"},
        {"FloatForInteger", OneFields(R"("number": 1.5)"), "scenes/bad.json",
         "/objects/0/components/0/number", "integer"},
        {"UnknownEnumValue", OneFields(R"("mood": "Sad")"), "scenes/bad.json",
         "/objects/0/components/0/mood", "unknown value \"Sad\""},
        {"BadColour", OneFields(R"("tint": "#12345")"), "scenes/bad.json",
         "/objects/0/components/0/tint", "colour"},
        {"UnknownLayerInMask", OneFields(R"("mask": ["Default", "Clouds"])"), "scenes/bad.json",
         "/objects/0/components/0/mask/1", "unknown layer"},
        {"UnknownFieldOfARecord", OneFields(R"("spots": [{"label": "x"}, {"lable": "y"}])"),
         "scenes/bad.json", "/objects/0/components/0/spots/1/lable", "unknown field"},
        {"UnknownComponentType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "scenes/bad.json", "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"ComponentWithoutType", R"({"objects": [{"components": [{"speed": 1}]}]})",
         "scenes/bad.json", "/objects/0/components/0", "needs a \"type\""},
        {"SecondTransform", R"({"objects": [{"components": [{"type": "Transform"}]}]})",
         "scenes/bad.json", "/objects/0/components/0/type", "transform"},
        {"AssetTypeAsComponent", R"({"objects": [{"components": [{"type": "Tests.Palette"}]}]})",
         "scenes/bad.json", "/objects/0/components/0/type", "not a component type"},
        {"UnknownField", OneProbe(R"("speed": 1, "sped": 2)"), "scenes/bad.json",
         "/objects/0/components/0/sped", "unknown field \"sped\" of Tests.Probe"},
        {"FieldErrorDeepInChildren",
         R"({"objects": [{"children": [{}, {"components": [{"type": "Tests.Probe", "count": true}]}]}]})",
         "scenes/bad.json", "/objects/0/children/1/components/0/count", "integer"},
        {"UnknownObjectId", OneProbe(R"("target": "@nobody")"), "scenes/bad.json",
         "/objects/0/components/0/target", "no object with id \"nobody\""},
        {"UnknownChildPath", OneProbe(R"("other": "@a/Wheel")"), "scenes/bad.json",
         "/objects/0/components/0/other", "no child \"Wheel\""},
        {"ReferenceWithoutTheComponent",
         R"({"objects": [{"@id": "plain"}, {"components": [{"type": "Tests.Probe", "target": "@plain"}]}]})",
         "scenes/bad.json", "/objects/1/components/0/target", "no component of the required type"},
        {"ReferenceNotAnId", OneProbe(R"("target": "a")"), "scenes/bad.json",
         "/objects/0/components/0/target", "expected a reference"},
        {"DuplicateId", R"({"objects": [{"@id": "x"}, {"children": [{"@id": "x"}]}]})",
         "scenes/bad.json", "/objects/1/children/0/@id", "used twice"},
        {"DuplicateComponentId",
         R"({"objects": [{"@id": "x", "components": [{"type": "Tests.Probe", "@id": "x"}]}]})",
         "scenes/bad.json", "/objects/0/components/0/@id", "used twice"},
        {"MissingAsset", OneFields(R"("palette": "assets/palettes/none.json")"), "scenes/bad.json",
         "/objects/0/components/0/palette", "no asset"},
        {"AssetOutsideTheFolder", OneFields(R"("palette": "../secret.json")"), "scenes/bad.json",
         "/objects/0/components/0/palette", "not a path inside the assets folder"},
        {"AssetOfAnotherKind",
         OneFields(R"("palette": "prefabs/p.json")"),
         "scenes/bad.json",
         "/objects/0/components/0/palette",
         "not an asset of the required type",
         {{"prefabs/p.json", R"({"name": "P"})"}}},
        {"BadAssetFile",
         OneFields(R"("palette": "palettes/bad.json")"),
         "palettes/bad.json",
         "/colors/0",
         "colour",
         {{"palettes/bad.json", R"({"type": "Tests.Palette", "colors": [true]})"}}},
        {"AssetOfUnknownType",
         OneFields(R"("palette": "palettes/odd.json")"),
         "palettes/odd.json",
         "/type",
         "unknown asset type",
         {{"palettes/odd.json", R"({"type": "Paint"})"}}},
        {"MissingPrefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", "scenes/bad.json",
         "/objects/0/prefab", "no asset"},
        {"BrokenPrefab",
         R"({"objects": [{}, {"prefab": "prefabs/broken.json"}]})",
         "prefabs/broken.json",
         "/children/0/components/0/bogus",
         "unknown field",
         {{"prefabs/broken.json",
           R"({"children": [{"components": [{"type": "Tests.Probe", "bogus": 1}]}]})"}}},
        {"PrefabThatContainsItself",
         R"({"objects": [{"prefab": "prefabs/loop.json"}]})",
         "prefabs/loop.json",
         "/children/0/prefab",
         "refers back to itself",
         {{"prefabs/loop.json", R"({"children": [{"prefab": "prefabs/loop.json"}]})"}}},
        {"PrefabsThatContainEachOther",
         R"({"objects": [{"prefab": "prefabs/a.json"}]})",
         "prefabs/b.json",
         "/prefab",
         "refers back to itself",
         {{"prefabs/a.json", R"({"children": [{"prefab": "prefabs/b.json"}]})"},
          {"prefabs/b.json", R"({"prefab": "assets/prefabs/a.json"})"}}},
        {"AssetsThatNameEachOther",
         OneFields(R"("palette": "palettes/a.json")"),
         "palettes/b.json",
         "/fallback",
         "refers back to itself",
         {{"palettes/a.json", R"({"type": "Tests.Palette", "fallback": "palettes/b.json"})"},
          {"palettes/b.json", R"({"type": "Tests.Palette", "fallback": "palettes/a.json"})"}}},
        {"OverrideOfAMissingChild",
         R"({"objects": [{"prefab": "prefabs/p.json", "overrides": [{"path": "Nope", "set": {"active": false}}]}]})",
         "scenes/bad.json",
         "/objects/0/overrides/0/path",
         "no child \"Nope\"",
         {{"prefabs/p.json", R"({"name": "P"})"}}},
        {"OverrideOfAnUnknownField",
         R"({"objects": [{"prefab": "prefabs/p.json", "overrides": [{"component": "Tests.Probe", "set": {"sped": 1}}]}]})",
         "scenes/bad.json",
         "/objects/0/overrides/0/set/sped",
         "unknown field",
         {{"prefabs/p.json", R"({"components": [{"type": "Tests.Probe"}]})"}}},
        {"OverrideOfAMissingComponent",
         R"({"objects": [{"prefab": "prefabs/p.json", "overrides": [{"component": "Tests.Fields", "set": {}}]}]})",
         "scenes/bad.json",
         "/objects/0/overrides/0",
         "no Tests.Fields number 0",
         {{"prefabs/p.json", R"({"components": [{"type": "Tests.Probe"}]})"}}},
        {"FieldOverriddenTwice",
         R"({"objects": [{"@id": "m"}, {"prefab": "prefabs/f.json", "overrides": [
             {"component": "Tests.Fields", "set": {"spots": [{"marker": "@m"}]}},
             {"component": "Tests.Fields", "set": {"spots": [{"marker": "@m"}, {"marker": "@m"}, {"marker": "@m"}]}}]}]})",
         "scenes/bad.json",
         "/objects/1/overrides/1/set/spots",
         "overridden twice",
         {{"prefabs/f.json", R"({"components": [{"type": "Tests.Fields"}]})"}}},
        {"OverridesOnAPlainObject", R"({"objects": [{"overrides": []}]})", "scenes/bad.json",
         "/objects/0/overrides", "prefab instances only"},
        {"BindingToAnUnknownOperation",
         OneProbe(R"("onPoke": [{"target": "@a", "method": "Explode"}])"), "scenes/bad.json",
         "/objects/0/components/0/onPoke/0/target", "no bindable operation \"Explode\""},
        {"BindingWithAnArgumentOfTheWrongKind",
         OneProbe(
             R"("onPoke": [{"target": "@a", "component": "Tests.Probe", "method": "SetSpeed", "arg": "x"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "\"arg\" must be a number"},
        {"BindingWithAnArgumentTooLargeForAFloat",
         OneProbe(
             R"("onPoke": [{"target": "@a", "component": "Tests.Probe", "method": "SetSpeed", "arg": 1e300}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "\"arg\" must be a number"},
        {"BindingThatNeedsAnArgument",
         OneProbe(
             R"("onPoke": [{"target": "@a", "component": "Tests.Probe", "method": "SetSpeed"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target",
         "takes a number but the list passes no argument"},
        {"BindingOfTheWrongRaisedKind",
         OneProbe(
             R"("onCount": [{"target": "@a", "component": "Tests.Probe", "method": "SetSpeed"}])"),
         "scenes/bad.json", "/objects/0/components/0/onCount/0/target",
         "takes a number but the list passes an integer"},
        {"BindingWithAnArgumentItCannotTake",
         OneProbe(
             R"("onPoke": [{"target": "@a", "component": "Tests.Probe", "method": "Poke", "arg": 1}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "takes no argument"},
        {"BindingToAnUnknownComponentType",
         OneProbe(R"("onPoke": [{"target": "@a", "component": "Nope", "method": "Poke"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/component", "unknown component type"},
        {"BindingToAComponentTheTargetLacks",
         OneProbe(R"("onPoke": [{"target": "@a", "component": "Tests.Fields", "method": "Poke"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "has no Tests.Fields"},
        {"BindingWithoutAMethod", OneProbe(R"("onPoke": [{"target": "@a"}])"), "scenes/bad.json",
         "/objects/0/components/0/onPoke/0", "needs a \"method\""},
        {"BindingWithAnUnknownKey",
         OneProbe(R"("onPoke": [{"target": "@a", "method": "Poke", "when": 1}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/when", "unknown key"},
        {"BindingToAnUnknownId", OneProbe(R"("onPoke": [{"target": "@b", "method": "Poke"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "no object with id \"b\""},
        {"GameObjectBindingWithAWrongArgument",
         OneProbe(R"("onPoke": [{"target": "@a", "method": "SetActive", "arg": "no"}])"),
         "scenes/bad.json", "/objects/0/components/0/onPoke/0/target", "must be a boolean"},
        {"NumberTooLargeForADouble", OneProbe(R"("speed": 1e400)"), "scenes/bad.json",
         "/objects/0/components/0/speed", "number overflow"},
        {"IntegerOf400Digits", OneFields(R"("number": )" + std::string(400, '7')),
         "scenes/bad.json", "/objects/0/components/0/number", "number overflow"},
        {"NumberTooLargeForAFloat", OneProbe(R"("speed": 1e300)"), "scenes/bad.json",
         "/objects/0/components/0/speed", "number in range"},
        {"VectorElementTooLargeForAFloat", OneProbe(R"("push": [1, -1e39, 3])"), "scenes/bad.json",
         "/objects/0/components/0/push/1", "number in range"},
        {"HugeNumberInATransform", R"({"objects": [{"transform": {"position": [0, 1e999, 0]}}]})",
         "scenes/bad.json", "/objects/0/transform/position/1", "number overflow"},
        {"HugeNumberInAPrefab",
         R"({"objects": [{"prefab": "prefabs/big.json"}]})",
         "prefabs/big.json",
         "/components/0/speed",
         "number overflow",
         {{"prefabs/big.json", R"({"components": [{"type": "Tests.Probe", "speed": -1e400}]})"}}},
        {"HugeNumberInAnAsset",
         OneFields(R"("palette": "palettes/big.json")"),
         "palettes/big.json",
         "/colors/0/2",
         "number overflow",
         {{"palettes/big.json", R"({"type": "Tests.Palette", "colors": [[0, 0, 1e400]]})"}}},
        {"ChildrenNestedPastTheLimit", NestedChildren(30000), "scenes/bad.json",
         DepthLimitPointer(), "nested deeper than the limit of 200 levels"},
        {"CallbackListNotAnArray", OneProbe(R"("onPoke": {"target": "@a"})"), "scenes/bad.json",
         "/objects/0/components/0/onPoke", "array of bindings"},
    };
    // Numbers fail at two different stages in these rows. 1e400 fits no double and is refused
    // while the text is read, as "number overflow". 1e300 is a good double but too large for a
    // float, so it passes the reading and is refused when the field is set, as out of range.
    return cases;
}

// The parameter is the index of a row and whether to load it asynchronously. Tests written with
// TEST_F share this fixture but have no parameter, so they must not call GetParam.
class LoaderErrorTest : public CoreTest,
                        public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(LoaderErrorTest, BadFileIsOneErrorAndChangesNothing) {
    const BadFile& c = Cases()[std::get<0>(GetParam())];
    const bool async = std::get<1>(GetParam());
    // A row with an empty scene leaves the file unwritten; this is how the missing file is tested.
    if (!c.scene.empty()) Write("scenes/bad.json", c.scene);
    for (const auto& [path, text] : c.others)
        Write(path, text);
    // Gives the world something to lose. The frame lets the old probe get through its Start, and
    // emptying the journal after it means that a hook seen later was caused by the load.
    AddProbe("Old");
    Frames(1);
    journal().Take();
    // The form in which file and place appear in the log and in error texts, for example
    // "scenes/bad.json: /objects/0/name: ". An empty pointer is shown as a single slash:
    // "scenes/bad.json: /: ".
    const std::string expected =
        c.file + ": " + (c.pointer.empty() ? std::string("/") : c.pointer) + ": ";

    // Must start before the load and live until the counts below, since those look at what was
    // logged in between.
    engine::log::Capture log;
    if (async) {
        auto op = world().LoadSceneAsync("scenes/bad.json");
        // The asynchronous load is carried forward by frames; three must be enough for it to
        // finish, with its error kept on the operation.
        Frames(3);
        EXPECT_TRUE(op->isDone());
        EXPECT_THAT(op->error(), HasSubstr(expected));
        EXPECT_THAT(op->error(), HasSubstr(c.message));
    } else {
        const engine::LoadResult loaded = world().LoadScene("scenes/bad.json");
        // An ASSERT and not an EXPECT: if the file did load there is no error to look at below, so
        // the test has to stop here.
        ASSERT_FALSE(loaded.ok()) << "the file loaded";
        const engine::LoadError& error = loaded.error();
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.pointer, c.pointer);
        EXPECT_THAT(error.message, HasSubstr(c.message));
        EXPECT_THAT(error.what(), HasSubstr(expected));
        // Runs a frame after the failure, so that anything the load had put off would show before
        // the world is checked. The other branch has already run its frames.
        Frames(1);
    }
    // The two counts work together. The first finds one error of any text, the second finds one
    // with the expected file and pointer, so they are the same line and nothing else was logged as
    // an error, not even a follow-on mistake.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
    EXPECT_EQ(log.Count(engine::log::Level::Error, expected), 1u);
    ASSERT_EQ(world().scenes().size(), 1u);
    // The scene a world starts with comes from no file and has an empty path; a scene that was
    // loaded has the path of its file. An empty path here therefore shows that the first scene is
    // still the active one.
    EXPECT_EQ(world().activeScene().path(), "");
    ASSERT_EQ(world().activeScene().rootCount(), 1u);
    EXPECT_EQ(world().activeScene().GetRootGameObjects()[0]->name(), "Old");
    // Nothing of the bad file woke, and nothing of the old scene went.
    EXPECT_THAT(journal().Take({"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}),
                IsEmpty());
}

// Pairs every row with both ways of loading, so a new row in the table adds two tests with no
// change here.
INSTANTIATE_TEST_SUITE_P(Files, LoaderErrorTest,
                         ::testing::Combine(::testing::Range<size_t>(0, Cases().size()),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Row 0 gives "MissingFileSync" and "MissingFileAsync". The ending
                             // keeps the two tests of a row apart, as names within a suite may not
                             // repeat.
                             return std::string(Cases()[std::get<0>(info.param)].what) +
                                    (std::get<1>(info.param) ? "Async" : "Sync");
                         });

TEST_F(LoaderErrorTest, FailedLoadLeavesLoadedScenesAlone) {
    Write("scenes/good.json",
          R"({"objects": [{"name": "G", "components": [{"type": "Tests.Probe"}]}]})");
    // The text is valid JSON and its probe is well formed; only the reference leads nowhere. The
    // failure thus comes after the file has been read, and still none of its objects may wake.
    Write("scenes/bad.json", OneProbe(R"("target": "@nobody")"));
    ASSERT_TRUE(world().LoadScene("scenes/good.json").ok());
    // Fails in both modes: additive, which would have put a second scene beside the good one, and
    // the default, which would have replaced it.
    ASSERT_FALSE(world().LoadScene("scenes/bad.json", engine::LoadSceneMode::Additive).ok());
    ASSERT_FALSE(world().LoadScene("scenes/bad.json").ok());
    EXPECT_EQ(world().scenes().size(), 1u);
    EXPECT_EQ(world().activeScene().path(), "scenes/good.json");
    Frames(1);
    // The journal has not been emptied since the good scene was loaded, so this is its whole
    // story. An OnDisable or OnDestroy of G, or any line from the A of the bad scene, would break
    // the exact match. No FixedUpdate is due in a first frame of 1/60 s.
    EXPECT_THAT(journal().Take(),
                ElementsAre("G.Awake", "G.OnEnable", "G.Start", "G.Update", "G.LateUpdate"));
}

TEST_F(LoaderErrorTest, ProjectFileErrorsNameTheSetting) {
    struct ProjectCase {
        std::string text;
        std::string pointer;
    };
    // Several values are picked for what a careless conversion would do to them. 4294967356 is
    // 2^32 + 60, so cutting it to 32 bits would give a believable frame rate of 60.
    // 100000000000000000000 is above 2^64, about 1.8e19, and fits no 64-bit integer. 1e300 fits a
    // double but not a float. The file limits are themselves bounded: 2 keys are too few and
    // 100000000 too many.
    const std::vector<ProjectCase> cases = {
        {"{", ""},
        {"{}", ""},  // emptied: one error, not one for each thing it lacks
        {R"({"tags": "Player"})", "/tags"},
        {R"({"tags": ["Player", 3]})", "/tags/1"},
        {R"({"layers": ["Default", "Car"], "ignoreCollisions": [["Car", "Boat"]]})",
         "/ignoreCollisions/0"},
        {R"({"fixedDeltaTime": 0})", "/fixedDeltaTime"},
        {R"({"gravity": [0, "down", 0]})", "/gravity/1"},
        {R"({"frameRate": 60})", "/frameRate"},
        {R"({"gravity": [0, 1e400, 0]})", "/gravity/1"},
        {R"({"fixedDeltaTime": 1e300})", "/fixedDeltaTime"},
        {R"({"solverIterations": 0})", "/solverIterations"},
        {R"({"sleepDelay": -1})", "/sleepDelay"},
        {R"({"targetFrameRate": 100000000000000000000})", "/targetFrameRate"},
        {R"({"targetFrameRate": 4294967356})", "/targetFrameRate"},
        {R"({"fileLimits": {"maxDepth": 1e400}})", "/fileLimits/maxDepth"},
        {R"({"fileLimits": {"maxDepth": 2}})", "/fileLimits/maxDepth"},
        {R"({"fileLimits": {"maxKeys": 2}})", "/fileLimits/maxKeys"},
        {R"({"fileLimits": {"maxKeys": 100000000}})", "/fileLimits/maxKeys"},
        {R"({"fileLimits": {"maxItems": 10}})", "/fileLimits/maxItems"},
        {R"({"fileLimits": {"maxItems": -5}})", "/fileLimits/maxItems"},
        {R"({"fileLimits": {"maxRows": 50}})", "/fileLimits/maxRows"},
    };
    for (const ProjectCase& c : cases) {
        // Each round overwrites the same file, so no case sees anything of the one before.
        Write("project.json", c.text);
        try {
            engine::Project::Load(root_ / "project.json");
            // Reached only when nothing was thrown; without it a bad file that loads would pass
            // unnoticed.
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const engine::LoadError& e) {
            // The error carries the bare file name, although Load was given the full path under
            // the test's folder.
            EXPECT_EQ(e.file, "project.json") << c.text;
            EXPECT_EQ(e.pointer, c.pointer) << c.text;
        }
    }
}

TEST_F(LoaderErrorTest, ProjectFileSetsTheFileLimits) {
    Write("project.json",
          R"({"fileLimits": {"maxBytes": 4096, "maxDepth": 12, "maxKeys": 64, "maxItems": 500}})");
    // These values are small but accepted, in contrast to the refused ones above: a depth of 12
    // against 2, 64 keys against 2, 500 items against 10. All four differ from each other, so a
    // value stored in the wrong member would show.
    const engine::Project p = engine::Project::Load(root_ / "project.json");
    EXPECT_EQ(p.fileLimits.maxBytes, 4096u);
    EXPECT_EQ(p.fileLimits.maxDepth, 12);
    EXPECT_EQ(p.fileLimits.maxKeys, 64u);
    EXPECT_EQ(p.fileLimits.maxItems, 500u);
}

// Only regular files are read, and never past the size limit: neither a FIFO nor an endless
// device holds up the start.
TEST_F(LoaderErrorTest, ProjectFileThatIsNotARegularFileIsRefusedAtOnce) {
    // Opening a FIFO to read normally blocks until someone opens it for writing, and nobody does
    // here. The kind of file must be checked first, or the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((root_ / "fifo.json").c_str(), 0644), 0);
    // /dev/zero gives bytes without end, so reading up to the end of the file would not return.
    // Going through a link also covers a path whose own name looks harmless.
    std::filesystem::create_symlink("/dev/zero", root_ / "zero.json");
    for (const char* name : {"fifo.json", "zero.json"}) {
        try {
            engine::Project::Load(root_ / name);
            ADD_FAILURE() << name << " was read";
        } catch (const engine::LoadError& e) {
            // Names the link as it was given, not the device it leads to.
            EXPECT_EQ(e.file, name);
            EXPECT_THAT(e.message, HasSubstr("not a regular file")) << name;
        }
    }
}

TEST_F(LoaderErrorTest, SceneLargerThanTheLimitIsRefused) {
    // 5000 characters in one string put the text past 4096 bytes while keys, items and depth stay
    // small, so no other limit can be the one that refuses it.
    Write("scenes/big.json", R"({"objects": [], "x": ")" + std::string(5000, 'x') + R"("})");
    // The limits are shared by whatever reads JSON in this process, so the old ones are kept to be
    // put back.
    const engine::JsonLimits saved = engine::JsonReadLimits();
    engine::JsonReadLimits().maxBytes = 4096;
    const engine::LoadResult loaded = world().LoadScene("scenes/big.json");
    // Must come before the ASSERT below: a failed ASSERT leaves the test at once, and the 4096
    // byte limit would then stay in force for the tests that run after this one.
    engine::JsonReadLimits() = saved;
    ASSERT_FALSE(loaded.ok());
    const engine::LoadError& error = loaded.error();
    // The message quotes the limit in force at the time of the load, which shows that the changed
    // value was used and not the default.
    EXPECT_THAT(error.message, HasSubstr("larger than the limit of 4096 bytes"));
}

}  // namespace
}  // namespace coretest
