// Objects from data: template files instantiated, nested with per-instance values, copies of live
// objects, scene files loaded together and written back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Math.h"
#include "tests/support/JsonSubset.h"

using namespace engine;

namespace {

// Registered below as a data asset, so components name a file of it and hold it by shared_ptr
// instead of owning their own values.
struct Paint {
    glm::vec4 colour{1.0f};
};

// Hub's hooks take no arguments, so they reach their log through this pointer. It must point at a
// live vector before a Hub or Screens wakes, and whoever sets it puts it back to null before that
// vector dies.
std::vector<std::string>* journal = nullptr;

// Holds one field of each kind the builder has to fill: plain numbers, a handle to an object, a
// raw pointer to another component and a shared asset.
class Coin : public Component {
public:
    int value = 1;
    float speed = 0.0f;
    Handle<GameObject> mesh;
    Coin* partner = nullptr;
    std::shared_ptr<Paint> paint;
    // Left out of the field list in Data, so no file or copy sets it. It stays -1 until Awake
    // runs, then keeps the value seen at that moment, which tells a test whether the fields were
    // filled before or after Awake.
    int awakeValue = -1;
    void Awake() override { awakeValue = value; }
};

class Defender : public Component {
public:
    float range = 3.0f;
    float speed = 1.0f;
    // A file gives this as the path of an object, such as "Coin1", and the handle ends up on the
    // Coin component of that object.
    Handle<Coin> guarded;
};

// Writes its hooks to the journal, to show the order of Awake and Start across scenes.
class Hub : public Component {
public:
    // Filled from the file. It has to be set before Awake, or the journal line would have no name
    // after the hook.
    std::string label;
    void Awake() override { journal->push_back("Awake " + label); }
    void Start() override { journal->push_back("Start " + label); }
};
// Adds nothing to Hub but a type of its own, so the registry can give it a separate name and start
// order while it writes to the same journal.
class Screens : public Hub {};

// A small project on disk with a world to build it in. The library and the builder are declared
// after the registry and the world they are made from, so they are destroyed first.
struct Data {
    // The process id and the test's name keep runs side by side out of each other's files.
    // current_test_info() is null when no test is running, so a Data can only be made inside a
    // test.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("dd_objects_" + std::to_string(::getpid()) + "_" +
                                 testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    ComponentRegistry registry;
    World world;
    std::unique_ptr<AssetLibrary> assets;
    std::unique_ptr<ObjectBuilder> builder;

    // The order matters: the directories exist before Write opens files in them, since an ofstream
    // creates none, and the library exists before the builder that takes a reference to it.
    Data() {
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "paints");
        Write("paints/gold.json", R"({"colour": [1, 0.8, 0]})");
        Write("paints/red.json", R"({"colour": [1, 0, 0]})");
        registry.RegisterDataAsset<Paint>("Paint", [](Paint& p, FieldVisitor& f) { f.Colour("colour", p.colour); });
        // The strings are the keys a file uses under "Coin". A key outside this list is refused as
        // an unknown field, as the "valeu" case below shows.
        registry.Register<Coin>("Coin", [](Coin& c, FieldVisitor& f) {
            f.Field("value", c.value);
            f.Field("speed", c.speed);
            f.Field("mesh", c.mesh);
            f.Field("partner", c.partner);
            f.Field("paint", c.paint);
        });
        registry.Register<Defender>("Defender", [](Defender& d, FieldVisitor& f) {
            f.Field("range", d.range);
            f.Field("speed", d.speed);
            f.Field("guarded", d.guarded);
        });
        registry.Register<Hub>("Hub", [](Hub& h, FieldVisitor& f) { f.Field("label", h.label); });
        // Screens needs its own entry although label is inherited, because files ask for a
        // component by its registered name.
        registry.Register<Screens>("Screens", [](Screens& h, FieldVisitor& f) { f.Field("label", h.label); });
        assets = std::make_unique<AssetLibrary>(registry, Assets(dir));
        builder = std::make_unique<ObjectBuilder>(world, registry, *assets);
        // "Mesh" is a path from the template's root to its child, so each instance can resolve it
        // to its own child. The position and the values here are defaults that an instance may
        // replace.
        Write("templates/coin.json", R"({
          "name": "Coin", "tag": "Coin", "layer": 2, "position": [0, 0.5, 0],
          "components": {"Coin": {"value": 1, "speed": 90, "mesh": "Mesh", "paint": "paints/gold.json"}},
          "children": [{"name": "Mesh", "scale": [0.5, 0.1, 0.5]}]
        })");
    }
    ~Data() { std::filesystem::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next line reads it. Writing a name again replaces the old text.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
    // Turns a thrown AssetError into its message. When nothing is thrown the answer is "no error",
    // in which none of the expected texts is found, so a missing fault fails the test. Exceptions
    // of other types pass through to the test framework.
    std::string Error(const std::function<void()>& f) const {
        try {
            f();
        } catch (const AssetError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST(Templates, InstantiatedTwiceAtTwoPlaces) {
    Data d;
    GameObject& parent = d.world.CreateGameObject("Level");
    parent.transform().SetLocalPosition({10, 0, 0});
    GameObject& a = d.builder->Instantiate("templates/coin.json", &parent.transform(), {1, 0, 2},
                                           Math::Euler(0, 90, 0));
    // glm::quat takes w first, so this is the identity rotation.
    GameObject& b = d.builder->Instantiate("templates/coin.json", &parent.transform(), {-1, 0, 5},
                                           glm::quat(1, 0, 0, 0));
    ASSERT_NE(&a, &b);
    // The position given to Instantiate is local to the parent and replaces the template's own:
    // (10, 0, 0) + (1, 0, 2) is (11, 0, 2), with y at 0 and not the file's 0.5.
    EXPECT_EQ(a.transform().position(), glm::vec3(11, 0, 2));
    EXPECT_EQ(b.transform().position(), glm::vec3(9, 0, 5));
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);
    for (GameObject* o : {&a, &b}) {
        EXPECT_EQ(o->name, "Coin");
        EXPECT_EQ(o->tag, "Coin");
        EXPECT_EQ(o->layer, 2);
        Coin* coin = o->GetComponent<Coin>();
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->mesh.Get(), &o->transform().Find("Mesh")->gameObject()) << "each copy points into itself";
        EXPECT_EQ(coin->awakeValue, 1) << "Awake runs after the fields are read";
    }
    // Compares the pointers, not the colours: both instances must hold the very same Paint. The
    // plain field value, changed further down, belongs to one instance only.
    EXPECT_EQ(a.GetComponent<Coin>()->paint, b.GetComponent<Coin>()->paint) << "one material for every coin";
    a.GetComponent<Coin>()->paint->colour = {0, 0, 1, 1};
    EXPECT_EQ(b.GetComponent<Coin>()->paint->colour, glm::vec4(0, 0, 1, 1)) << "a recolour shows everywhere";
    a.GetComponent<Coin>()->value = 7;
    EXPECT_EQ(b.GetComponent<Coin>()->value, 1);
    EXPECT_TRUE(d.world.HasTemplate("templates/coin.json")) << "a file is a template of the world once read";
}

// "enabled" sits among a component's fields in the file, though Coin's field list does not name
// it. The test follows the switch through reading, writing, copying a live object and a template
// built on another template.
TEST(Templates, AComponentCanStartSwitchedOffAndAnInstanceSwitchesItBack) {
    Data d;
    d.Write("templates/spare.json", R"({"name": "Spare", "components": {"Coin": {"value": 3, "enabled": false}}})");
    GameObject& off = d.builder->Instantiate("templates/spare.json");
    const Coin& spare = *off.GetComponent<Coin>();
    EXPECT_FALSE(spare.enabled());
    EXPECT_EQ(spare.awakeValue, 3) << "awake, as a switched-off component is";
    EXPECT_EQ(d.builder->WriteObject(off, [](const GameObject*) { return Json(); })["components"]["Coin"]["enabled"],
              false)
        << "written back as read";
    EXPECT_FALSE(d.builder->Instantiate(off).GetComponent<Coin>()->enabled()) << "a copy keeps it off";

    // Both files build on spare.json, which switches the coin off. The first changes only value
    // and the second only the switch, so each shows what is inherited when a key is left out.
    d.Write("templates/kept.json", R"({"template": "templates/spare.json", "components": {"Coin": {"value": 4}}})");
    d.Write("templates/on.json", R"({"template": "templates/spare.json", "components": {"Coin": {"enabled": true}}})");
    EXPECT_FALSE(d.builder->Instantiate("templates/kept.json").GetComponent<Coin>()->enabled())
        << "an instance that does not say keeps its template's switch";
    EXPECT_TRUE(d.builder->Instantiate("templates/on.json").GetComponent<Coin>()->enabled());
    // The number 1 is not taken for true. Only the file and the place are compared here, not the
    // reason given after them.
    EXPECT_NE(d.Error([&] {
                   d.Write("templates/bad.json", R"({"name": "Bad", "components": {"Coin": {"enabled": 1}}})");
                   d.builder->Instantiate("templates/bad.json");
               }).find("templates/bad.json: /components/Coin/enabled"),
              std::string::npos);
}

TEST(Templates, NestedWithPerInstanceValues) {
    Data d;
    // A template made by code instead of a file. The function builds the subtree under the given
    // parent and returns its root, and its Defender starts with the defaults, range 3 and speed 1.
    d.world.RegisterTemplate("Guard", [](World& w, Transform* parent) -> GameObject& {
        GameObject& g = w.CreateGameObject("Guard", parent);
        g.AddComponent<Defender>();
        w.CreateGameObject("Eyes", &g.transform());
        return g;
    });
    // "components" on an instance fills those of the template's root, while "overrides" reaches
    // deeper objects by their path inside the template. Coin2 uses both: value and partner on its
    // root, scale, active and a new child on its Mesh.
    d.Write("templates/level.json", R"({
      "name": "Level",
      "children": [
        {"template": "templates/coin.json", "name": "Coin1", "position": [0, 0, 3]},
        {"template": "templates/coin.json", "name": "Coin2", "position": [0, 0, 6],
         "components": {"Coin": {"value": 5, "partner": "Coin1"}},
         "overrides": {"Mesh": {"scale": [1, 1, 1], "active": false,
                                "children": [{"name": "Shine", "position": [0, 1, 0]}]}}},
        {"template": "Guard", "name": "Near", "position": [1, 0, 4],
         "components": {"Defender": {"range": 2, "guarded": "Coin1"}}},
        {"template": "Guard", "name": "Far", "position": [-1, 0, 9],
         "components": {"Defender": {"range": 6, "speed": 3, "guarded": "Coin2"}}}
      ]
    })");
    GameObject& level = d.builder->Instantiate("templates/level.json");
    // Paths start below the level's root. The result of Find is dereferenced at once, so this is
    // for objects that must exist; the checks on Shine call Find directly, as they compare it with
    // null.
    auto find = [&](const char* path) { return &level.transform().Find(path)->gameObject(); };
    Coin* one = find("Coin1")->GetComponent<Coin>();
    Coin* two = find("Coin2")->GetComponent<Coin>();
    EXPECT_EQ(one->value, 1);
    EXPECT_EQ(two->value, 5);
    EXPECT_FLOAT_EQ(two->speed, 90.0f) << "what the instance does not give comes from the template";
    // "Coin1" is a sibling, not something inside Coin2, so the name has to be looked up from the
    // level's root, while "Mesh" from coin.json is looked up from the instance's.
    EXPECT_EQ(two->partner, one) << "the level's own references resolve in the level";
    EXPECT_EQ(two->mesh.Get(), find("Coin2/Mesh")) << "the template's references resolve in the instance";
    EXPECT_EQ(two->awakeValue, 5) << "Awake sees the instance's values";
    EXPECT_EQ(two->gameObject().GetComponents<Coin>().size(), 1u)
        << "the instance's values fill the template's component";
    EXPECT_FALSE(find("Coin2/Mesh")->activeSelf());
    ASSERT_NE(level.transform().Find("Coin2/Mesh/Shine"), nullptr) << "an object added inside the instance";
    EXPECT_EQ(find("Coin2/Mesh/Shine")->transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(level.transform().Find("Coin1/Mesh/Shine"), nullptr) << "only in the instance that adds it";
    EXPECT_TRUE(find("Coin1/Mesh")->activeSelf());
    EXPECT_EQ(find("Coin2/Mesh")->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(find("Coin1/Mesh")->transform().localScale(), glm::vec3(0.5f, 0.1f, 0.5f));
    Defender* nearGuard = find("Near")->GetComponent<Defender>();
    Defender* farGuard = find("Far")->GetComponent<Defender>();
    EXPECT_FLOAT_EQ(nearGuard->range, 2.0f);
    // Near gives a range but no speed, so the 1 set by Defender itself remains. Far gives both.
    EXPECT_FLOAT_EQ(nearGuard->speed, 1.0f);
    EXPECT_FLOAT_EQ(farGuard->range, 6.0f);
    EXPECT_FLOAT_EQ(farGuard->speed, 3.0f);
    EXPECT_EQ(nearGuard->guarded.Get(), one);
    EXPECT_EQ(farGuard->guarded.Get(), two);
    EXPECT_NE(find("Far/Eyes"), nullptr) << "a code recipe nests like a file";
    EXPECT_EQ(find("Far")->transform().localPosition(), glm::vec3(-1, 0, 9));
}

TEST(Templates, AnObjectsComponentsKeepTheirOrderInTheFile) {
    // Not alphabetical: GetComponent finds the first one, and Awake and Start run in this order.
    Data d;
    std::vector<std::string> log;
    journal = &log;
    // Sorted by name, Hub would come before Screens. The file lists them the other way round, so a
    // reader that sorts its keys would fail here.
    d.Write("templates/pair.json", R"({"name": "Pair", "components": {"Screens": {"label": "second-by-name"},
                                                                       "Hub": {"label": "first-by-name"}}})");
    GameObject& pair = d.builder->Instantiate("templates/pair.json");
    // Awake has already run inside Instantiate; Start waits for the first tick.
    d.world.Tick(1.0f / 60.0f);
    // Reset before the checks, because a failed ASSERT returns at once and would leave the pointer
    // on a vector that no longer exists.
    journal = nullptr;
    ASSERT_EQ(pair.components().size(), 2u);
    // A Screens is also a Hub but a plain Hub is not a Screens, so the cast succeeds only if
    // Screens was added first.
    EXPECT_NE(dynamic_cast<Screens*>(pair.components()[0].get()), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Awake second-by-name", "Awake first-by-name", "Start second-by-name",
                                             "Start first-by-name"}));
}

TEST(Templates, FaultsNameTheFileAndPlace) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // Places are written as a path through the JSON, with list items counted from 0:
    // /children/0/position/1 is the "up" in [0, "up", 0]. The truncated text is 23 characters long
    // and its fault is placed at column 23. In "self", the file is its own child, which would nest
    // without end if it were not refused.
    const Case cases[] = {
        {"unknown field", R"({"name": "L", "children": [{"name": "C", "components": {"Coin": {"valeu": 2}}}]})",
         "bad.json: /children/0/components/Coin/valeu: unknown field \"valeu\""},
        {"unknown type", R"({"components": {"Coln": {}}})", "bad.json: /components/Coln: unknown type \"Coln\""},
        {"unknown key", R"({"nmae": "L"})", "bad.json: /nmae: unknown field \"nmae\""},
        {"wrong type", R"({"children": [{"position": [0, "up", 0]}]})",
         "bad.json: /children/0/position/1: wrong value type: expected a number, found a string"},
        {"dangling", R"({"components": {"Coin": {"mesh": "Nothing/Here"}}})",
         "bad.json: /components/Coin/mesh: missing referenced object \"Nothing/Here\""},
        {"missing template", R"({"children": [{"template": "templates/none.json"}]})",
         "bad.json: /children/0/template: missing template \"templates/none.json\""},
        {"no such path", R"({"children": [{"template": "templates/coin.json", "overrides": {"Msh": {}}}]})",
         "bad.json: /children/0/overrides/Msh: no object \"Msh\" in the template"},
        {"self", R"({"children": [{"template": "templates/bad.json"}]})", "bad.json: the template contains itself"},
        {"truncated", R"({"children": [{"name": )", "bad.json: /children/0/name (line 1, column 23): truncated JSON"},
        {"kept", R"({"keepOnLoad": true})", "bad.json: /keepOnLoad: only a scene's root objects can be kept on load"},
    };
    for (const Case& c : cases) {
        // A new world and builder for each case, since a file once read stays a template of its
        // world and every case writes the same file name. The previous Data has removed the
        // directory by then.
        Data d;
        d.Write("templates/bad.json", c.text);
        const std::string error = d.Error([&] { d.builder->Instantiate("templates/bad.json"); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// The source is changed after it was built, in its fields, references, position and children, so a
// copy made again from coin.json would not pass. References into the copied tree must move to the
// copy, and those leading out of it must stay.
TEST(Copies, ALiveObjectWithItsSubtree) {
    Data d;
    GameObject& outside = d.world.CreateGameObject("Hoop");
    Coin& outsideCoin = outside.AddComponent<Coin>();
    GameObject& ball = d.builder->Instantiate("templates/coin.json");
    Coin& original = *ball.GetComponent<Coin>();
    original.value = 12;
    original.partner = &outsideCoin;
    GameObject& extra = d.world.CreateGameObject("Shadow", &ball.transform());
    // This handle goes up from the child to the Coin on the root, so it can only be re-pointed if
    // the whole tree is considered, not each object by itself.
    extra.AddComponent<Defender>().guarded = MakeHandle(original);
    extra.GetComponent<Defender>()->speed = 4.5f;
    extra.SetActive(false);
    ball.transform().SetLocalPosition({3, 0, 1});

    GameObject& copy = d.builder->Instantiate(ball);
    ASSERT_NE(&copy, &ball);
    Coin* c = copy.GetComponent<Coin>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(copy.name, "Coin");
    EXPECT_EQ(copy.tag, "Coin");
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(3, 0, 1));
    EXPECT_EQ(c->value, 12);
    EXPECT_FLOAT_EQ(c->speed, 90.0f);
    EXPECT_EQ(c->mesh.Get(), &copy.transform().Find("Mesh")->gameObject()) << "re-pointed into the copy";
    EXPECT_EQ(c->partner, &outsideCoin) << "a reference out of the tree stays";
    EXPECT_EQ(c->paint, original.paint) << "shared assets stay shared";
    GameObject* shadow = &copy.transform().Find("Shadow")->gameObject();
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_EQ(shadow->GetComponent<Defender>()->guarded.Get(), c);
    EXPECT_FLOAT_EQ(shadow->GetComponent<Defender>()->speed, 4.5f);
    // The original woke with value 1 and was set to 12 later. A 12 here therefore comes from the
    // copy's own Awake, run after its fields were filled.
    EXPECT_EQ(c->awakeValue, 12) << "Awake of the copy sees the copied fields";
    // With the original gone, a handle still aimed at its Mesh could not give the copy's child.
    d.world.DestroyImmediate(ball);
    EXPECT_EQ(c->mesh.Get(), &copy.transform().Find("Mesh")->gameObject())
        << "the copy does not depend on the original";
}

// Adds two scene files and a journal to Data. The journal is set before a scene can load, and
// cleared in the destructor's body, while log is still alive.
struct Scenes : Data {
    std::vector<std::string> log;
    std::unique_ptr<SceneLoader> loader;
    Scenes() {
        journal = &log;
        // A scene has several roots, so a path starts with a root's name: "Level/Coin", where a
        // template would say just "Coin". The coin is its own partner, and Guard starts inactive.
        Write("scenes/Gameplay.json", R"({"objects": [
          {"name": "GameManager", "components": {"Hub": {"label": "GameManager"}}},
          {"name": "Level", "position": [0, 0, 2], "rotation": [0, 180, 0], "children": [
            {"name": "Coin", "tag": "Coin", "components": {"Coin": {"value": 3, "partner": "Level/Coin", "paint": "paints/red.json"}}},
            {"name": "Guard", "layer": 4, "active": false, "components": {"Defender": {"range": 5, "guarded": "Level/Coin"}}}
          ]}
        ]})");
        Write("scenes/UI.json", R"({"objects": [
          {"name": "UI", "components": {"Screens": {"label": "Screens"}}, "children": [
            {"name": "Counter", "components": {"Coin": {"value": 0}, "Hub": {"label": "Counter"}}}
          ]}
        ]})");
        loader = std::make_unique<SceneLoader>(*builder);
        loader->RegisterScene("Gameplay", "scenes/Gameplay.json");
        loader->RegisterScene("UI", "scenes/UI.json");
    }
    ~Scenes() { journal = nullptr; }
};

TEST(SceneFiles, LoadedTogetherAwakeBeforeAnyStartInStartOrder) {
    Scenes s;
    // The screen manager hears before the game manager: its type starts first, across scenes.
    s.registry.SetStartOrder("Screens", -10);
    s.world.LoadScene("Gameplay");
    s.world.LoadScene("UI", LoadSceneMode::Additive);
    s.world.Tick(1.0f / 60.0f);
    // Gameplay is loaded first, yet Screens from UI wakes before GameManager, so the two scenes
    // wake as one batch and not one after the other. Behind Screens the rest keep the order of
    // loading: GameManager, then Counter.
    const std::vector<std::string> expected = {"Awake Screens", "Awake GameManager", "Awake Counter",
                                               "Start Screens", "Start GameManager", "Start Counter"};
    EXPECT_EQ(s.log, expected);
    EXPECT_TRUE(s.world.IsSceneLoaded("Gameplay"));
    EXPECT_TRUE(s.world.IsSceneLoaded("UI"));
    ASSERT_NE(s.world.Find("Coin"), nullptr);
    EXPECT_EQ(s.world.Find("Coin")->GetComponent<Coin>()->value, 3);

    // A single load replaces both.
    s.log.clear();
    // Without a mode the load is a single one: the old UI goes too, and its objects are built and
    // woken anew, so their lines appear in the journal again.
    s.world.LoadScene("UI");
    s.world.Tick(1.0f / 60.0f);
    EXPECT_EQ(s.world.Find("GameManager"), nullptr);
    EXPECT_EQ(s.loader->Roots("UI").size(), 1u);
    EXPECT_EQ(s.log, (std::vector<std::string>{"Awake Screens", "Awake Counter", "Start Screens", "Start Counter"}));
}

TEST(SceneFiles, RoundTrip) {
    Scenes s;
    s.world.LoadScene("Gameplay");
    s.world.Tick(1.0f / 60.0f);
    const Json written = s.loader->WriteScene("Gameplay");
    // Every value the file gives comes back in the written scene.
    const Json file = JsonReader::Read(Assets(s.dir), "scenes/Gameplay.json");
    // Asks only that the file is contained in the written scene, since the writer may also put
    // down values the file leaves at their defaults.
    EXPECT_TRUE(testsupport::JsonContains(file, written));
    // And the written scene reads back into the same scene, written the same.
    s.Write("scenes/Again.json", written.dump(2));
    s.loader->RegisterScene("Again", "scenes/Again.json");
    s.world.LoadScene("Again");
    s.world.Tick(1.0f / 60.0f);
    // Full equality this time: both sides come from the writer, so a value lost or altered on the
    // way through the file would show.
    EXPECT_EQ(s.loader->WriteScene("Again"), written);
    // Guard is inactive in the scene, and the true lets the search find it all the same.
    GameObject* guard = &s.world.FindObjectOfType<Defender>(true)->gameObject();
    EXPECT_EQ(guard->GetComponent<Defender>()->guarded.Get(), s.world.Find("Coin")->GetComponent<Coin>());
}

// Faults come up at two moments. Broken syntax or a missing "objects" list is reported by
// RegisterScene, while a wrong value inside an object is reported only when the scene is built.
TEST(SceneFiles, FaultsNameTheFileAndPlace) {
    Scenes s;
    s.Write("scenes/Broken.json", R"({"objects": [{"name": "A"}, {"name": "B", "components": {"Coin": )");
    std::string error = s.Error([&] { s.loader->RegisterScene("Broken", "scenes/Broken.json"); });
    // The text stops after 65 characters, inside the second object, which is /objects/1 as the
    // list counts from 0.
    EXPECT_NE(error.find("Broken.json: /objects/1/components/Coin (line 1, column 65): truncated JSON"),
              std::string::npos)
        << error;
    s.Write("scenes/Wrong.json", R"({"objects": [{"name": "A", "components": {"Defender": {"range": "far"}}}]})");
    s.loader->RegisterScene("Wrong", "scenes/Wrong.json");
    // Builds within the call, so the exception reaches Error directly.
    error = s.Error([&] { s.loader->BuildNow({"Wrong"}); });
    EXPECT_NE(
        error.find(
            "Wrong.json: /objects/0/components/Defender/range: wrong value type: expected a number, found a string"),
        std::string::npos)
        << error;
    s.Write("scenes/NoList.json", R"({"object": []})");
    error = s.Error([&] { s.loader->RegisterScene("NoList", "scenes/NoList.json"); });
    EXPECT_NE(error.find("NoList.json: missing \"objects\""), std::string::npos) << error;
}

}  // namespace
