// The field binder: every field kind read from JSON and written back, and the one-line errors for
// an unknown field, a wrong value type, a dangling reference and the other faults of data.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/data/FieldWriter.h"
#include "engine/data/JsonReader.h"
#include "engine/math/Math.h"

using namespace engine;

namespace {

struct Tint {
    std::string label;
    glm::vec4 colour{1.0f};
    bool operator==(const Tint&) const = default;
};
// Serves reading and writing alike. Nothing here calls it by name: the visitor reaches it when a
// bound field, such as main or tints, holds a Tint.
void VisitFields(FieldVisitor& f, Tint& t) {
    f.Field("label", t.label);
    f.Colour("colour", t.colour);
}

// A shared asset read from its own JSON file.
struct Palette {
    glm::vec4 main{0.0f};
};

enum class Mood { Calm, Angry };
// The enumerators are single bits and All is their union, 1 | 2 | 4 = 7. Other combinations have
// no enumerator, such as X with Z, which is 5.
enum class Freeze : unsigned { None = 0, X = 1, Y = 2, Z = 4, All = 7 };

// Keeps a trace of each handler call, with one handler for each argument shape: none, an integer
// and a string.
class Target : public Component {
public:
    int clicks = 0;
    int lastInt = 0;
    std::string lastString;
    void OnClickPlain() { ++clicks; }
    void OnClickNumber(int i) { lastInt = i; }
    void OnClickName(const std::string& s) { lastString = s; }
};

// Where an initial value is written here, it differs from the one in kEverything, so a field the
// reader skipped shows up in the checks.
class Everything : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 plane{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    AnimationCurve curve;
    Ease ease = Ease::Linear;
    Mood mood = Mood::Calm;
    LayerMask mask;
    Freeze freeze = Freeze::None;
    std::vector<int> steps;
    std::vector<float> weights;
    std::vector<glm::vec4> colours;
    std::vector<Tint> tints;
    Tint main;
    GameObject* other = nullptr;
    Target* target = nullptr;
    std::vector<Target*> targets;
    // Handles turn null when their target is destroyed, which the raw pointers above cannot do.
    Handle<Target> kept;
    Handle<GameObject> keptObject;
    TemplateRef level;
    std::vector<TemplateRef> levels;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<const Palette> sharedPalette;
    std::vector<MethodCall> onClick;
};

// The one description of the fields, run by the reader and the writer; the visitor passed in
// decides the direction. Each name is both the JSON key and the part of the path an error reports.
// A vec4 can be bound in two ways: tint goes through Colour, which accepts three numbers and fills
// in the alpha, while plane goes through Field as plain numbers.
void EverythingFields(Everything& e, FieldVisitor& f) {
    f.Field("flag", e.flag);
    f.Field("count", e.count);
    f.Field("speed", e.speed);
    f.Field("label", e.label);
    f.Field("size", e.size);
    f.Field("offset", e.offset);
    f.Field("plane", e.plane);
    f.Colour("tint", e.tint);
    f.Field("turn", e.turn);
    f.Field("curve", e.curve);
    f.Field("ease", e.ease);
    // The list carries no values, so a name stands for its position: Angry comes second and reads
    // as 1. A change to the order of Mood has to be made here too.
    f.Enum("mood", e.mood, {"Calm", "Angry"});
    f.Field("mask", e.mask);
    // Here each name brings its own bits, and the names given in the data are combined. The error
    // for an unknown name lists them in this order.
    f.Flags("freeze", e.freeze, {{"All", Freeze::All}, {"X", Freeze::X}, {"Y", Freeze::Y}, {"Z", Freeze::Z}});
    f.Field("steps", e.steps);
    f.Field("weights", e.weights);
    f.Colours("colours", e.colours);
    f.Field("tints", e.tints);
    f.Field("main", e.main);
    f.Field("other", e.other);
    f.Field("target", e.target);
    f.Field("targets", e.targets);
    f.Field("kept", e.kept);
    f.Field("keptObject", e.keptObject);
    f.Field("level", e.level);
    f.Field("levels", e.levels);
    f.Field("palette", e.palette);
    f.Field("sharedPalette", e.sharedPalette);
    f.Field("onClick", e.onClick);
}

// Resolves a path from one root object, as a template does.
class FromRoot : public ReferenceResolver {
public:
    explicit FromRoot(GameObject& root) : root(root) {}
    // A value that is not a string gives null without a problem, so a null in the data is an empty
    // reference and not a fault. The empty path means the root itself. A path that leads nowhere
    // sets problem, whose text ends up in the error after the field's place.
    GameObject* Resolve(const Json& value, std::string& problem) const override {
        if (!value.is_string()) return nullptr;
        const std::string path = value.get<std::string>();
        if (path.empty()) return &root;
        Transform* t = root.transform().Find(path);
        if (!t) problem = "missing referenced object \"" + path + "\"";
        return t ? &t->gameObject() : nullptr;
    }
    // Borrowed, so the object must outlive the resolver. In Fixture the world is declared earlier
    // and is therefore destroyed later.
    GameObject& root;
};

// The order of the members matters. Each initializer uses members declared above it: the world
// makes the root, the root gets the child, and the resolver needs the root. Destruction runs the
// other way, so the library goes before the registry it was built on.
struct Fixture {
    ComponentRegistry registry;
    // One folder per test: CTest runs the tests of this file side by side.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (std::string("dd_field_binder_") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    World world;
    GameObject& root = world.CreateGameObject("Root");
    GameObject& child = world.CreateGameObject("Child", &root.transform());
    Target& targetComponent = child.AddComponent<Target>();
    Everything& e = root.AddComponent<Everything>();
    std::unique_ptr<AssetLibrary> library;
    FromRoot resolver{root};
    ReadContext context;

    Fixture() {
        std::filesystem::create_directories(dir / "palettes");
        // The temporary stream closes its file at the end of the statement, so the text is
        // complete on disk before the library can read it.
        std::ofstream(dir / "palettes/warm.json") << R"({"main": [1, 0.5, 0]})";
        // Valid JSON with a string as its third number, so the fault appears only when the
        // palette's fields are bound, at /main/2.
        std::ofstream(dir / "palettes/broken.json") << R"({"main": [1, 0.5, "x"]})";
        registry.Register<Everything>("Everything", EverythingFields);
        // Registered without a field function, since it has no data to bind. The name is what an
        // onClick entry gives as its component, and the handlers below are added to the same type.
        registry.Register<Target>("Target");
        registry.RegisterMethod<Target>("OnClickPlain", &Target::OnClickPlain);
        registry.RegisterMethod<Target>("OnClickNumber", &Target::OnClickNumber);
        registry.RegisterMethod<Target>("OnClickName", &Target::OnClickName);
        registry.RegisterDataAsset<Palette>("Palette", [](Palette& p, FieldVisitor& f) { f.Colour("main", p.main); });
        // The library is rooted at the test's folder, which is why the data can say
        // "palettes/warm.json". It is built after the registrations and before the context takes
        // its address.
        library = std::make_unique<AssetLibrary>(registry, Assets(dir));
        context.file = "scene.json";
        context.registry = &registry;
        context.assets = library.get();
        context.resolver = &resolver;
        // Just these two names count as templates, so "Nope" is reported as missing.
        context.templateExists = [](std::string_view n) { return n == "Coin" || n == "templates/level1.json"; };
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // Goes over the same fields twice, for plain values and then for references. Both passes share
    // the parsed data and the base path, so their errors name places in the same form. An error in
    // the first pass keeps the second from running.
    void Read(const std::string& text) {
        const Json data = JsonReader::Parse(text, "scene.json");
        auto fields = [this](FieldVisitor& v) { EverythingFields(e, v); };
        FieldReader::Read(context, FieldReader::Pass::Values, data, "/objects/0/components/Everything", fields);
        FieldReader::Read(context, FieldReader::Pass::References, data, "/objects/0/components/Everything", fields);
    }
    // Catches only AssetError; another exception passes through and fails the test. Text that
    // reads without a fault gives "no error", which contains none of the messages the cases look
    // for.
    std::string Error(const std::string& text) {
        try {
            Read(text);
        } catch (const AssetError& error) {
            return error.what();
        }
        return "no error";
    }
};

// Holds a value for every field that EverythingFields binds. The write test depends on that,
// because it compares the whole written object with this text: a new field needs an entry here as
// well.
constexpr const char* kEverything = R"({
  "flag": true, "count": -7, "speed": 2.5, "label": "hello",
  "size": [1, 2], "offset": [1, 2, 3], "plane": [0, 1, 0, 4], "tint": [0.5, 0.25, 1],
  "turn": [0, 90, 0],
  "curve": [[0, 0], [1, 2], [2, 0]],
  "ease": "OutBack", "mood": "Angry", "mask": [0, 3], "freeze": ["X", "Z"],
  "steps": [1, 2, 3], "weights": [0.5, 1.5], "colours": [[1, 0, 0], [0, 1, 0, 0.5]],
  "tints": [{"label": "a", "colour": [1, 1, 0]}],
  "main": {"label": "m", "colour": [0, 0, 1, 1]},
  "other": "Child", "target": "Child", "targets": ["Child", null], "kept": "Child", "keptObject": "Child",
  "level": "Coin", "levels": ["templates/level1.json", "Coin"],
  "palette": "palettes/warm.json", "sharedPalette": "palettes/warm.json",
  "onClick": [{"target": "Child", "component": "Target", "method": "OnClickPlain"},
              {"target": "Child", "component": "Target", "method": "OnClickNumber", "arg": 4},
              {"target": "Child", "component": "Target", "method": "OnClickName", "arg": "shop"}]
})";

TEST(FieldBinder, ReadsEveryKind) {
    Fixture f;
    f.Read(kEverything);
    const Everything& e = f.e;
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, -7);
    EXPECT_FLOAT_EQ(e.speed, 2.5f);
    EXPECT_EQ(e.label, "hello");
    EXPECT_EQ(e.size, glm::vec2(1, 2));
    EXPECT_EQ(e.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(e.plane, glm::vec4(0, 1, 0, 4));
    EXPECT_EQ(e.tint, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f)) << "a colour without alpha is opaque";
    // The three numbers are angles in degrees. Checking a rotated direction instead of the
    // quaternion avoids its sign, since q and -q are the same rotation.
    const glm::vec3 forward = e.turn * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "90 degrees about y turns +z to +x";
    // Halfway from (0, 0) to (1, 2) the value is 1, and halfway from (1, 2) down to (2, 0) it is 1
    // again, so both segments are covered.
    EXPECT_FLOAT_EQ(e.curve.Evaluate(0.5f), 1.0f) << "[time, value] keys are joined by straight lines";
    EXPECT_FLOAT_EQ(e.curve.Evaluate(1.5f), 1.0f);
    EXPECT_EQ(e.ease, Ease::OutBack);
    EXPECT_EQ(e.mood, Mood::Angry);
    EXPECT_EQ(e.mask.value, (1 << 0) | (1 << 3));
    // X | Z is 1 | 4 = 5, a value without an enumerator, hence the cast.
    EXPECT_EQ(e.freeze, static_cast<Freeze>(5));
    EXPECT_EQ(e.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e.weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(e.colours, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
    ASSERT_EQ(e.tints.size(), 1u);
    EXPECT_EQ(e.tints[0], (Tint{"a", {1, 1, 0, 1}}));
    EXPECT_EQ(e.main, (Tint{"m", {0, 0, 1, 1}}));
    EXPECT_EQ(e.other, &f.child);
    EXPECT_EQ(e.target, &f.targetComponent);
    // The null keeps its place in the list instead of being dropped.
    EXPECT_EQ(e.targets, (std::vector<Target*>{&f.targetComponent, nullptr}));
    EXPECT_EQ(e.kept.Get(), &f.targetComponent);
    EXPECT_EQ(e.keptObject.Get(), &f.child);
    EXPECT_EQ(e.level.name, "Coin");
    EXPECT_EQ(e.levels, (std::vector<TemplateRef>{{"templates/level1.json"}, {"Coin"}}));
    ASSERT_TRUE(e.palette);
    EXPECT_EQ(e.palette->main, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(e.sharedPalette.get(), e.palette.get()) << "one asset per path, shared";
    EXPECT_EQ(f.library->Count(), 1u);
    ASSERT_EQ(e.onClick.size(), 3u);
    for (const MethodCall& call : e.onClick) call.Invoke();
    EXPECT_EQ(f.targetComponent.clicks, 1);
    EXPECT_EQ(f.targetComponent.lastInt, 4);
    EXPECT_EQ(f.targetComponent.lastString, "shop");
    // Takes effect at once, without a Tick. The raw pointers in other, target and targets are not
    // cleared by this, so nothing below may follow them. The component e sits on the root and
    // lives on.
    f.world.DestroyImmediate(f.child);
    EXPECT_EQ(e.kept.Get(), nullptr);
    for (const MethodCall& call : e.onClick) call.Invoke();  // a handler whose target is gone does nothing
}

TEST(FieldBinder, LeftOutFieldsKeepTheirValues) {
    Fixture f;
    // Both values differ from the initial ones, so the test would notice a reader that resets
    // absent fields to their defaults.
    f.e.count = 12;
    f.e.tint = {0.1f, 0.2f, 0.3f, 0.4f};
    f.Read(R"({"speed": 1})");
    EXPECT_EQ(f.e.count, 12);
    EXPECT_EQ(f.e.tint, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(FieldBinder, WritesWhatItReads) {
    Fixture f;
    f.Read(kEverything);
    WriteContext write;
    // The inverse of FromRoot: the root becomes the empty path and null stays null. The bare name
    // is a full path only because Child lies directly below the root.
    write.nameObject = [&](const GameObject* o) -> Json {
        if (o == &f.root) return "";
        return o ? Json(o->name) : Json(nullptr);
    };
    write.nameAsset = [&](const std::shared_ptr<const void>& a, std::type_index) -> Json {
        return f.library->PathOf(a.get());
    };
    const Json written = FieldWriter::Write(write, [&](FieldVisitor& v) { EverythingFields(f.e, v); });
    // Every value of the file comes back as written (colours gain their alpha).
    Json expected = Json::parse(kEverything);
    expected["tint"] = {0.5, 0.25, 1.0, 1.0};
    expected["colours"] = {{1, 0, 0, 1}, {0, 1, 0, 0.5}};
    expected["tints"][0]["colour"] = {1, 1, 0, 1};
    // The mask is written as its bits, 1 + 8 = 9, and not as the list [0, 3] it was read from.
    expected["mask"] = 9;
    EXPECT_EQ(written, expected) << written.dump(2);
}

TEST(FieldBinder, FaultsNameTheFileThePlaceAndWhat) {
    struct Case {
        const char* what;
        std::string data;
        // A part the error must contain, not the whole of it. For the missing asset it is only the
        // place.
        std::string message;
    };
    const std::string at = "scene.json: /objects/0/components/Everything/";
    // The broken asset is the one case without the common prefix, as its fault lies in another
    // file. The two overflow cases are valid JSON that the field cannot hold: 3000000000 is past
    // the 2147483647 of a 32-bit int, and 1e300 fits a double but not a float.
    const Case cases[] = {
        {"unknown field", R"({"sped": 2})", at + "sped: unknown field \"sped\""},
        {"bool as string", R"({"flag": "yes"})", at + "flag: wrong value type: expected a bool, found a string"},
        {"float as string", R"({"speed": "fast"})", at + "speed: wrong value type: expected a number"},
        {"int as float", R"({"count": 1.5})", at + "count: wrong value type: expected an integer, found a number"},
        {"int too large", R"({"count": 3000000000})", at + "count: number too large for its type"},
        {"float too large", R"({"speed": 1e300})", at + "speed: number too large for its type"},
        {"short vector", R"({"offset": [1, 2]})", at + "offset: wrong value type: expected 3 numbers"},
        {"bad element", R"({"offset": [1, "2", 3]})", at + "offset/1: wrong value type: expected a number"},
        {"list element", R"({"steps": [1, true]})", at + "steps/1: wrong value type: expected an integer"},
        {"record field", R"({"tints": [{"lable": "a"}]})", at + "tints/0/lable: unknown field \"lable\""},
        {"unknown ease", R"({"ease": "OutWobble"})", at + "ease: unknown name \"OutWobble\""},
        {"unknown flag", R"({"freeze": ["X", "W"]})", at + "freeze/1: unknown name \"W\" (All, X, Y, Z)"},
        {"unknown layer", R"({"mask": [40]})", at + "mask/0: a layer is a number from 0 to 31"},
        {"unsorted curve", R"({"curve": [[1, 0], [0, 1]]})", at + "curve/1: keys must be in increasing time"},
        {"dangling reference", R"({"other": "Nobody"})", at + "other: missing referenced object \"Nobody\""},
        {"wrong component", R"({"target": ""})", at + "target: \"Root\" has no Target"},
        {"missing template", R"({"levels": ["Coin", "Nope"]})", at + "levels/1: missing template \"Nope\""},
        {"missing asset", R"({"palette": "palettes/none.json"})", at + "palette: "},
        {"broken asset", R"({"palette": "palettes/broken.json"})", "broken.json: /main/2: wrong value type"},
        {"unknown handler", R"({"onClick": [{"target": "Child", "component": "Target", "method": "OnClickNone"}]})",
         at + "onClick/0/method: \"Target\" has no handler \"OnClickNone\""},
        {"handler argument",
         R"({"onClick": [{"target": "Child", "component": "Target", "method": "OnClickNumber", "arg": "x"}]})",
         at + "onClick/0/arg: wrong value type: expected an integer"},
        {"handler target", R"({"onClick": [{"target": "", "component": "Target", "method": "OnClickPlain"}]})",
         at + "onClick/0/target: \"Root\" has no Target"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so nothing a failed read left behind reaches the next. Its
        // destructor removes the folder, which the next one creates again under the same name.
        Fixture f;
        const std::string error = f.Error(c.data);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(JsonReader, EveryParserFaultIsOneLineWithItsPlace) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const std::string digits400(400, '9');
    // The digits start after 22 characters, hence column 23. The string has to outlive the cases,
    // which keep only a pointer to its text.
    const std::string bigInt = std::string(R"({"rig": {"bones": [1, )") + digits400 + "]}}";
    // Columns count from 1 and point at the start of the bad token: in "[1 2]" the 2 is the tenth
    // character and would have been element 1. Truncated text has no such token, so its last
    // character is named, here the 37th. Empty text has no path to give.
    const Case cases[] = {
        {"float overflow", "{\n  \"height\": 1e400\n}",
         "rig.json: /height (line 2, column 13): number too large (1e400)"},
        {"integer overflow", bigInt.c_str(), "rig.json: /rig/bones/1 (line 1, column 23): number too large"},
        {"truncated", R"({"objects": [{"name": "A"}, {"name": )",
         "rig.json: /objects/1/name (line 1, column 37): truncated JSON"},
        {"syntax", "{\"a\": [1 2]}", "rig.json: /a/1 (line 1, column 10): not valid JSON"},
        {"empty", "", "rig.json: line 1, column 1: truncated JSON"},
    };
    for (const Case& c : cases) {
        try {
            JsonReader::Parse(c.text, "rig.json");
            ADD_FAILURE() << c.what;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_EQ(JsonReader::Parse(R"({"a": [1, {"b~/c": null}]})", "x")["a"][1].contains("b~/c"), true);
    // Nesting no data file needs is refused before the recursive readers see it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    try {
        JsonReader::Parse(deep, "deep.json");
        ADD_FAILURE() << "deep nesting";
    } catch (const AssetError& e) {
        // Each bracket opens the first element of the one around it, so the path to the fault is a
        // run of /0.
        EXPECT_NE(std::string(e.what()).find("deep.json: /0/0/0/"), std::string::npos)
            << std::string(e.what()).substr(0, 80);
        EXPECT_NE(std::string(e.what()).find("nested more than 200 levels deep"), std::string::npos);
    }
    // In a JSON Pointer ~ is written ~0 and / is written ~1. The tilde must be replaced first: in
    // the other order the ~ of a new ~1 would be escaped again, and the slash would come out as
    // ~01.
    EXPECT_EQ(JsonReader::Child("/a", "b~/c"), "/a/b~0~1c");
}

}  // namespace
