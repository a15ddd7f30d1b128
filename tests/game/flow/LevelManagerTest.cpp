// The level manager: which template each level number plays under each variant, the key rule,
// coin combos, and the level build from template files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/characters/PlayerSkin.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/publisher/AnalyticsService.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Files.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
using Mode = SC_AbTestingManager::testing_modes;

namespace {

std::vector<engine::TemplateRef> Names(const char* prefix, int count) {
    std::vector<engine::TemplateRef> list;
    for (int i = 0; i < count; ++i) list.push_back({prefix + std::to_string(i)});
    return list;
}

// A level manager with `regular` regular templates "r0"... and `bonus` bonus templates "b0"...
// and the two tutorials; the choice reads only these lists.
struct Lists {
    engine::World world;
    LevelManager& manager;
    Lists(int regular, int bonus) : manager(world.CreateGameObject("Level").AddComponent<LevelManager>()) {
        manager.listLevels = Names("r", regular);
        manager.listBonusLevels = Names("b", bonus);
        manager.tutoLevelDodge = {"tutoDodge"};
        manager.tutoLevelFullDunk = {"tutoFullDunk"};
    }
};

struct ChoiceCase {
    int regular;
    int bonus;
    int level;
    Mode variant;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) {
    return os << "level " << c.level << " (" << c.regular << " regular, " << c.bonus << " bonus) under "
              << SC_AbTestingManager::ModeName(c.variant);
}

constexpr Mode kNone = Mode::none;
constexpr Mode kNormal = Mode::normal;
constexpr Mode kDodge = Mode::dodge;
constexpr Mode kFull = Mode::fulldunk;
constexpr Mode kFullNoPromo = Mode::fulldunkwithoutcrosspromo;
constexpr Mode kFullHard = Mode::fulldunkhard;

class TemplateChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(TemplateChoice, PlaysTheExpectedTemplate) {
    const ChoiceCase& c = GetParam();
    Lists lists(c.regular, c.bonus);
    EXPECT_EQ(lists.manager.ChooseTemplate(c.level, c.variant).name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    LevelManager, TemplateChoice,
    ::testing::Values(
        // The first regular levels play the list in order; the third is the tutorial slot.
        ChoiceCase{11, 2, 1, kNormal, "r0"}, ChoiceCase{11, 2, 2, kNormal, "r1"}, ChoiceCase{11, 2, 3, kNormal, "r2"},
        ChoiceCase{11, 2, 3, kDodge, "tutoDodge"}, ChoiceCase{11, 2, 3, kFull, "tutoFullDunk"},
        ChoiceCase{11, 2, 3, kFullNoPromo, "tutoFullDunk"}, ChoiceCase{11, 2, 3, kFullHard, "tutoFullDunk"},
        ChoiceCase{11, 2, 3, kNone, "r2"},  // no variant plays like `normal`
        ChoiceCase{11, 2, 4, kDodge, "r3"}, ChoiceCase{11, 2, 5, kFull, "r4"},
        // Bonus levels every sixth level, in turn, wrapping around; never a tutorial.
        ChoiceCase{11, 2, 6, kNormal, "b0"}, ChoiceCase{11, 2, 6, kDodge, "b0"}, ChoiceCase{11, 2, 12, kFull, "b1"},
        ChoiceCase{11, 2, 18, kNormal, "b0"}, ChoiceCase{11, 2, 24, kNormal, "b1"},
        ChoiceCase{11, 3, 18, kNormal, "b2"}, ChoiceCase{11, 1, 12, kNormal, "b0"},
        // Bonus numbers are skipped in the regular order.
        ChoiceCase{11, 2, 7, kNormal, "r5"}, ChoiceCase{11, 2, 11, kNormal, "r9"},
        ChoiceCase{11, 2, 13, kNormal, "r10"},
        // Wrap-around: level 14 starts the list again, and the tutorial slot returns at level 16.
        ChoiceCase{11, 2, 14, kNormal, "r0"}, ChoiceCase{11, 2, 15, kDodge, "r1"}, ChoiceCase{11, 2, 16, kNormal, "r2"},
        ChoiceCase{11, 2, 16, kNone, "r2"}, ChoiceCase{11, 2, 16, kDodge, "tutoDodge"},
        ChoiceCase{11, 2, 16, kFullHard, "tutoFullDunk"}, ChoiceCase{11, 2, 17, kDodge, "r3"},
        // 11 regular levels take 13 level numbers (two bonus numbers among them): the third
        // round's tutorial is level 29 (ordinal 24).
        ChoiceCase{11, 2, 29, kDodge, "tutoDodge"}, ChoiceCase{11, 2, 28, kDodge, "r1"},
        ChoiceCase{11, 2, 1000, kNormal, "r8"},  // ordinal 999 - 166 = 833, 833 mod 11 = 8
        // Ten regular templates: level 13 wraps to the first; the tutorial slot at 3 and 15.
        ChoiceCase{10, 2, 13, kNormal, "r0"}, ChoiceCase{10, 2, 3, kFull, "tutoFullDunk"},
        ChoiceCase{10, 2, 15, kDodge, "tutoDodge"}, ChoiceCase{10, 2, 15, kNormal, "r2"},
        ChoiceCase{10, 2, 14, kDodge, "r1"},
        // A short list wraps early: three templates put the slot on levels 3 and 7 (ordinal 5).
        ChoiceCase{3, 2, 7, kDodge, "tutoDodge"}, ChoiceCase{3, 2, 4, kDodge, "r0"},
        // With one or two templates the index never reaches the slot.
        ChoiceCase{1, 1, 3, kDodge, "r0"}, ChoiceCase{2, 1, 3, kFull, "r0"}, ChoiceCase{2, 1, 4, kFull, "r1"},
        // A level number below 1 (a hand-edited save) plays level 1.
        ChoiceCase{11, 2, 0, kNormal, "r0"}, ChoiceCase{11, 2, -7, kDodge, "r0"}));

TEST(LevelManager, AnEmptyListIsAFaultThatNamesTheField) {
    test_support::LogCapture quiet;
    Lists noBonus(11, 0);
    EXPECT_NO_THROW(noBonus.manager.ChooseTemplate(5, kNormal)) << "a regular level needs no bonus list";
    try {
        noBonus.manager.ChooseTemplate(6, kNormal);
        ADD_FAILURE() << "no bonus template";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("listBonusLevels"), std::string::npos) << e.what();
    }
    Lists noRegular(0, 2);
    EXPECT_THROW(noRegular.manager.ChooseTemplate(1, kNormal), std::exception);
}

struct KeyCase {
    int level;
    int keysHeld;
    bool taken;
    bool keeps;
};

TEST(LevelManager, KeyRule) {
    const KeyCase cases[] = {
        {2, 0, false, true},  {5, 2, false, true},   {8, 1, false, true},  {11, 0, false, true},
        {1, 0, false, false}, {3, 0, false, false},  {4, 0, false, false},  // not due
        {6, 0, false, false}, {12, 0, false, false},                        // bonus levels are never due
        {2, 3, false, false}, {5, 3, false, false},                         // three keys held
        {2, 0, true, false},  {5, 1, true, false},                          // already taken on this level
        {2, 4, false, false},                                               // more than three (a damaged save)
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(LevelManager::KeepsKey(c.level, c.keysHeld, c.taken), c.keeps)
            << "level " << c.level << ", " << c.keysHeld << " keys, taken " << c.taken;
}

// The four landmarks every level holds, built by code.
engine::GameObject& Court(engine::World& world, engine::Transform* parent) {
    engine::GameObject& root = world.CreateGameObject("Court", parent);
    world.CreateGameObject("Player", &root.transform());
    world.CreateGameObject("StartDunkCamera", &root.transform()).AddComponent<engine::Camera>();
    world.CreateGameObject("LevelWall", &root.transform()).AddComponent<engine::BoxCollider>(glm::vec3(8, 4, 40));
    world.CreateGameObject("Shot3Points", &root.transform());
    return root;
}

// Coins picked up over game time, the index each shown coin gets in its combo recorded, and the
// coins counted by the end screen of the screen manager.
class Combo : public ::testing::Test {
protected:
    void SetUp() override {
        SaveManager::NewContainer();
        engine::GameObject& screen = world.CreateGameObject("EndScreen");
        world.CreateGameObject("Parent", &screen.transform());
        endScreen = &screen.AddComponent<SC_EndScreen>();
        world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
        world.RegisterTemplate("court", &Court);
        engine::GameObject& container = world.CreateGameObject("GameContainer");
        manager = &world.CreateGameObject("Level").AddComponent<LevelManager>();
        manager->gameContainerRef = engine::MakeHandle(container);
        manager->listLevels = {{"court"}};
        manager->listBonusLevels = {{"court"}};
        manager->cooldownComboTimer = 1.0f;
        LevelManager::comboCount = 0;
        Run(0.01f);  // Start builds the level, which closes any combo
        ASSERT_NE(manager->level.Get(), nullptr);
        GameManager::OnGameStart.Raise();  // the level takes the end screen it counts coins on
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 100.0f + 0.5f); i < n; ++i) world.Tick(0.01f);
    }
    // A coin picked up; a shown one is recorded with the index in its combo it is shown under.
    void Pick(int coins, bool displayOnUI) {
        LevelManager::AddCoins(coins, displayOnUI);
        if (displayOnUI) shown.push_back({coins, LevelManager::comboCount - 1});
    }

    engine::World world;
    LevelManager* manager = nullptr;
    SC_EndScreen* endScreen = nullptr;
    std::vector<std::pair<int, int>> shown;
};

TEST_F(Combo, ShownCoinsWithinTheWindowCountUpAndTheWindowCloses) {
    Pick(1, true);
    Run(0.5f);
    Pick(1, true);
    Run(0.9f);  // 0.9 s after the second: still open
    Pick(2, true);
    Run(1.5f);
    EXPECT_EQ(LevelManager::comboCount, 0) << "closed a window after the last shown coin";
    Pick(1, true);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 2}, {1, 0}}));
    EXPECT_EQ(endScreen->i_CollectedCoins, 5);
}

TEST_F(Combo, CoinsNotShownNeitherExtendNorCloseIt) {
    Pick(1, true);
    Run(0.6f);
    Pick(1, false);
    EXPECT_EQ(LevelManager::comboCount, 1);
    Run(0.6f);  // 1.2 s after the shown coin, 0.6 s after the hidden one
    Pick(1, true);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}}));
    EXPECT_EQ(endScreen->i_CollectedCoins, 3) << "every coin counts on the end screen";
}

TEST_F(Combo, ADunkFreezesTheCountUntilTheNextBuild) {
    Pick(1, true);
    Pick(1, true);
    manager->Player_OnDunkStart();
    Run(3.0f);
    EXPECT_EQ(LevelManager::comboCount, 2);
    Pick(1, true);
    EXPECT_EQ(shown.back(), std::make_pair(1, 2));
}

// ---- the level build, from template files --------------------------------------------------------

// Level files written by the test, the level manager and the screens built from data through the
// game's registry, and what the build calls on the later parts recorded.
class LevelBuild : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
        SaveManager::dataFolder = dir;
        SaveManager::NewContainer();
        SaveManager::saveContainer.gdpr_accepted = true;
        SC_AbTestingManager::testing_value = Mode::normal;
        for (const char* name : {"Level1", "Level2", "Level3", "Bonus1"}) WriteLevel(name, true);
        WriteLevel("Dodge", true);
        WriteLevel("NoWall", false);
        fs::create_directories(dir / "materials");
        testfiles::WriteFile(dir / "materials" / "jersey.json", R"({"name": "Jersey"})");
        fs::copy_file(fs::path(DD_SOURCE_DIR) / "data" / "ui" / "ring.png", dir / "jersey.png");
        fs::create_directories(dir / "props");
        testfiles::WriteFile(dir / "props" / "circle.json", R"({"name": "ShotCircle"})");
        session = std::make_unique<testsupport::GameDataSession>(dir);

        auto recording = std::make_unique<publisher::RecordingAnalytics>();
        analytics = recording.get();
        session->world.CreateGameObject("Services").AddComponent<Analytics::AnalyticsManager>(std::move(recording));
        rig = &session->world.CreateGameObject("CameraRig").AddComponent<CameraUtiles>();

        BuildScreens();
        LevelManager::OnLevelCreated.Subscribe(
            [this] { calls.push_back(BonusBanner().activeSelf() ? "created with the banner" : "created"); }, this);
    }
    void TearDown() override {
        LevelManager::OnLevelCreated.UnsubscribeOwner(this);
        session.reset();
        SC_AbTestingManager::testing_value = Mode::none;
        fs::remove_all(dir);
    }

    // A court 8 wide and 40 long, its wall box centred 20 ahead of the level's origin, with a key
    // and two shot spots. The root is named after the file so that a test can tell levels apart.
    void WriteLevel(const std::string& name, bool withWall) const {
        const std::string wall = withWall ? R"({"name": "LevelWall", "position": [0, 1, 20],
                          "components": {"BoxCollider": {"isTrigger": true, "size": [8, 2, 40]}}},)"
                                          : "";
        testfiles::WriteFile(dir / "levels" / (name + ".json"), R"({"name": ")" + name + R"(", "children": [
            {"name": "Player", "position": [0, 0, 1], "children": [{"name": "Jersey"}],
             "components": {"PlayerSkin": {"jerseyObject": "Player/Jersey", "jerseyMaterial": "materials/jersey.json",
                 "jerseyTextures": ["jersey.png", "jersey.png", "jersey.png", "jersey.png"]}}},
            {"name": "StartDunkCamera", "components": {"Camera": {}}},
            )" + wall + R"(
            {"name": "Shot3Points", "children": [{"name": "Spot1"}, {"name": "Spot2"}]},
            {"name": "Props", "children": [{"name": "Key", "position": [0, 0.5, 12], "components": {"Key": {}}},
                                           {"name": "Hint", "components": {"Tuto": {}}}]}]})");
    }

    // The start screen with its bonus banner, and the settings screen with the rating popup, as
    // the UI scene gives them.
    void BuildScreens() {
        session->Build(engine::Json::parse(R"({"name": "UI",
            "components": {"SC_UIManager": {"li_screens": ["UI/StartScreen", "UI/NotationScreen"]}},
            "children": [
              {"name": "StartScreen", "components": {"StartScreen": {"s_screen_name": "StartScreen",
                                                                     "txt_bonusLevel": "UI/StartScreen/Parent/Bonus"}},
               "children": [{"name": "Parent", "children": [{"name": "Bonus", "active": false,
                                                             "components": {"Text": {}}}]}]},
              {"name": "Parameters", "components": {"SC_SettingScreen": {"s_screen_name": "Parameters"}},
               "children": [{"name": "Parent", "active": false}]},
              {"name": "NotationScreen", "components": {"SC_UI_Screen": {"s_screen_name": "NotationScreen"}},
               "children": [{"name": "Parent", "active": false}]}]})"));
    }
    engine::GameObject& BonusBanner() const {
        return session->world.Find("UI")->transform().Find("StartScreen/Parent/Bonus")->gameObject();
    }
    SC_UI_Screen& RatingPopup() const { return *session->world.Find("NotationScreen")->GetComponent<SC_UI_Screen>(); }

    // The manager as the Gameplay scene gives it, the container beside it.
    LevelManager& BuildManager(const std::string& regular = R"(["levels/Level1.json", "levels/Level2.json",
                                                                "levels/Level3.json"])") {
        engine::GameObject& root = session->Build(engine::Json::parse(R"({"name": "Flow",
            "children": [{"name": "GameContainer", "position": [0, 0, 100]}],
            "components": {"LevelManager": {"gameContainerRef": "Flow/GameContainer", "cooldownComboTimer": 0.8,
                "listLevels": )" + regular + R"(, "listBonusLevels": ["levels/Bonus1.json"],
                "tutoLevelDodge": "levels/Dodge.json", "tutoLevelFullDunk": "levels/Dodge.json",
                "prefabCirlceShot": "props/circle.json", "minTimeBeforeSpawn": 1, "maxTimeBeforeSpawn": 2}}})"));
        container = &root.transform().Find("GameContainer")->gameObject();
        LevelManager& manager = *root.GetComponent<LevelManager>();
        session->world.Tick(1.0f / 60.0f);  // Start builds the level
        return manager;
    }

    // The names of the container's children: the levels it holds.
    std::vector<std::string> Built() const {
        std::vector<std::string> names;
        for (engine::Transform* t : container->transform().children()) names.push_back(t->gameObject().name);
        return names;
    }

    fs::path dir = fs::temp_directory_path() / ("dunkdash-levels-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<testsupport::GameDataSession> session;
    publisher::RecordingAnalytics* analytics = nullptr;
    engine::GameObject* container = nullptr;
    std::vector<std::string> calls;
    CameraUtiles* rig = nullptr;
};

TEST_F(LevelBuild, TheSavedLevelIsBuiltUnderTheContainerWithItsLandmarks) {
    SaveManager::saveContainer.customize.currentSkin = 4;
    LevelManager& manager = BuildManager();
    EXPECT_FLOAT_EQ(manager.cooldownComboTimer, 0.8f) << "the scene's tuning";
    ASSERT_EQ(Built(), std::vector<std::string>{"Level1"});
    engine::GameObject& level = *manager.level.Get();
    EXPECT_FALSE(LevelManager::isBonusLevel);
    EXPECT_EQ(calls, (std::vector<std::string>{"created"})) << "in the build's order";
    ASSERT_EQ(manager.playersSkin.size(), 1u);
    const PlayerSkin& skin = *manager.playersSkin.front().Get();
    EXPECT_TRUE(skin.jerseyObject.Get()->activeSelf()) << "the saved skin is applied to the level's characters";
    EXPECT_EQ(skin.jerseyMaterial->texture, skin.jerseyTextures[3]);
    EXPECT_FALSE(BonusBanner().activeSelf());
    EXPECT_EQ(rig->Target(), level.transform().Find("Player")) << "the camera rig follows the level's player";
    ASSERT_NE(rig->startDunkCamera.Get(), nullptr);
    EXPECT_EQ(&rig->startDunkCamera->gameObject(), &level.transform().Find("StartDunkCamera")->gameObject());
    EXPECT_EQ(manager.shotsList.Get(), &level.transform().Find("Shot3Points")->gameObject());
    EXPECT_EQ(LevelManager::GameContainer(), &container->transform());
    // The wall's box in world space: the container stands 100 down the court.
    EXPECT_EQ(LevelManager::LevelBounds.center, glm::vec3(0, 1, 120));
    EXPECT_EQ(LevelManager::LevelBounds.extents, glm::vec3(4, 1, 20));
    EXPECT_EQ(Basketter::levelBoundsSource, &LevelManager::LevelBounds) << "the characters clamp to it";
    EXPECT_EQ(level.transform().FindDeep("Key"), nullptr) << "level 1 holds no key";
}

TEST_F(LevelBuild, AWinAdvancesTheLevelAndTheResetBuildsTheNextALossRebuildsTheSame) {
    LevelManager& manager = BuildManager();
    engine::Handle<engine::GameObject> first = manager.level;
    SC_UIManager::OnUiEndGame.Raise(false);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 1);
    GameManager::OnGameReset.Raise();
    EXPECT_EQ(first.Get(), nullptr) << "the old level is gone at once";
    EXPECT_EQ(Built(), std::vector<std::string>{"Level1"}) << "a fresh copy of the same level";

    SC_UIManager::OnUiEndGame.Raise(true);
    EXPECT_EQ(SaveManager::saveContainer.progression.i_level, 2);
    EXPECT_EQ(SaveContainer::Load(SaveManager::SavePath())->progression.i_level, 2) << "saved";
    EXPECT_EQ(analytics->events.back(), (publisher::RecordingAnalytics::Event{"progression", "Complete", "Level1"}))
        << "the event names the level just won";
    EXPECT_EQ(Built(), std::vector<std::string>{"Level1"}) << "the level stays until the reset";
    GameManager::OnGameReset.Raise();
    EXPECT_EQ(Built(), std::vector<std::string>{"Level2"});
    EXPECT_NE(manager.level.Get()->transform().FindDeep("Key"), nullptr) << "level 2 keeps its key";
    EXPECT_EQ(LevelManager::LevelBounds.center, glm::vec3(0, 1, 120));
}

// Raises the reset from inside a frame, as the end screen's collect sequence does, and looks at
// the level right after: a piece of the old level still alive would be found first by name.
class ResetMidFrame : public engine::Component {
public:
    LevelManager* manager = nullptr;
    engine::Handle<engine::GameObject> oldLevel;
    bool oldGoneAtOnce = false;
    bool newPlayerFound = false;
    void Update() override {
        if (!oldLevel) return;
        GameManager::OnGameReset.Raise();
        oldGoneAtOnce = oldLevel.Get() == nullptr;
        engine::GameObject* level = manager->level.Get();
        newPlayerFound = level && world().Find("Player") == &level->transform().Find("Player")->gameObject();
        oldLevel = {};
    }
};

TEST_F(LevelBuild, AResetInsideAFrameRemovesTheOldLevelBeforeTheNewOneIsLookedUp) {
    LevelManager& manager = BuildManager();
    ResetMidFrame& reset = session->world.CreateGameObject("Reset").AddComponent<ResetMidFrame>();
    reset.manager = &manager;
    session->world.Tick(1.0f / 60.0f);  // the new component starts
    reset.oldLevel = manager.level;
    session->world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(reset.oldGoneAtOnce) << "a deferred destroy would leave the old level until the frame's end";
    EXPECT_TRUE(reset.newPlayerFound) << "the old level's \"Player\" would still be found by name";
}

TEST_F(LevelBuild, TheKeyStaysOnlyWhenDueNotHeldThreeTimesAndNotTaken) {
    struct Case {
        int level;
        int keys;
        bool taken;
        bool kept;
    };
    for (const Case c : {Case{2, 0, false, true}, Case{5, 2, false, true}, Case{2, 3, false, false},
                         Case{2, 0, true, false}, Case{3, 0, false, false}, Case{6, 0, false, false}}) {
        SaveManager::saveContainer.progression.i_level = c.level;
        SaveManager::saveContainer.progression.i_key = c.keys;
        SaveManager::saveContainer.progression.b_keyGetOnlevel = c.taken;
        if (!LevelManager::Instance) BuildManager();
        GameManager::OnGameReset.Raise();
        EXPECT_EQ(LevelManager::Instance->level.Get()->transform().FindDeep("Key") != nullptr, c.kept)
            << "level " << c.level << ", " << c.keys << " keys, taken " << c.taken;
    }
}

TEST_F(LevelBuild, BonusAndTutorialLevelsComeFromTheirLists) {
    SaveManager::saveContainer.progression.i_level = 6;
    LevelManager& manager = BuildManager();
    EXPECT_EQ(Built(), std::vector<std::string>{"Bonus1"});
    EXPECT_TRUE(LevelManager::isBonusLevel);
    EXPECT_EQ(calls.front(), "created with the banner") << "the banner is up before the level is announced";
    SaveManager::saveContainer.progression.i_level = 3;
    SC_AbTestingManager::testing_value = Mode::dodge;
    manager.CreateCurrentLevel();
    EXPECT_EQ(Built(), std::vector<std::string>{"Dodge"});
    EXPECT_FALSE(LevelManager::isBonusLevel);
    EXPECT_FALSE(BonusBanner().activeSelf());
    SaveManager::saveContainer.progression.i_level = 0;  // a hand-edited save plays level 1
    manager.CreateCurrentLevel();
    EXPECT_EQ(Built(), std::vector<std::string>{"Level1"});
    EXPECT_FALSE(BonusBanner().activeSelf()) << "no bonus banner over a regular level";
}

TEST_F(LevelBuild, TheRatingPopupAsksOnReachingLevelFourOnly) {
    LevelManager& manager = BuildManager();
    for (int won = 1; won <= 5; ++won) {
        RatingPopup().ShowScreen(false);
        manager.ProgressToNextLevel();
        EXPECT_EQ(RatingPopup().isShown(), won == 3) << "reaching level " << won + 1;
    }
}

// Circles placed on each of the level's shot spots, in spot order.
std::vector<int> CirclesPerSpot(const LevelManager& manager) {
    std::vector<int> counts;
    for (engine::Transform* spot : manager.shotsList.Get()->transform().children())
        counts.push_back(static_cast<int>(spot->childCount()));
    return counts;
}

TEST_F(LevelBuild, EachStartOfPlayPlacesOneShotCircleAfterTheWaitNeverOnTheLastOfSeveralSpots) {
    LevelManager::IsInGame = true;  // left over from a scene that was replaced mid-level
    LevelManager& manager = BuildManager();
    EXPECT_FALSE(LevelManager::IsInGame) << "out of play at load";
    for (int start = 1; start <= 8; ++start) {
        GameManager::OnGameStart.Raise();
        for (int i = 0; i < 55; ++i) session->world.Tick(1.0f / 60.0f);
        EXPECT_EQ(CirclesPerSpot(manager), (std::vector<int>{start - 1, 0})) << "not before the shortest wait";
        for (int i = 0; i < 70; ++i) session->world.Tick(1.0f / 60.0f);
        EXPECT_EQ(CirclesPerSpot(manager), (std::vector<int>{start, 0})) << "after the longest wait";
    }
    EXPECT_TRUE(LevelManager::IsInGame);
    SC_UIManager::OnUiEndGame.Raise(false);
    EXPECT_FALSE(LevelManager::IsInGame);
}

// The circles built for waits under way, kept switched off beside the level container.
int WaitingCircles(const LevelManager& manager) {
    int n = 0;
    for (engine::Transform* child : manager.transform().children())
        n += child->gameObject().name == "ShotCircle" && !child->gameObject().activeSelf() ? 1 : 0;
    return n;
}

TEST_F(LevelBuild, AWaitGoesOnAcrossARebuildAndTheDunkRemovesTheCirclesStillWaiting) {
    LevelManager& manager = BuildManager();
    GameManager::OnGameStart.Raise();
    EXPECT_EQ(WaitingCircles(manager), 1) << "built as its wait starts";
    for (int i = 0; i < 30; ++i) session->world.Tick(1.0f / 60.0f);
    // The run ends before the wait does: the next level is built and played.
    GameManager::OnGameReset.Raise();
    GameManager::OnGameStart.Raise();
    EXPECT_EQ(WaitingCircles(manager), 2);
    session->world.Tick(1.0f / 60.0f);
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 130; ++i) session->world.Tick(1.0f / 60.0f);
              }),
              0)
        << "placing a circle built before reads no file and makes no object";
    EXPECT_EQ(CirclesPerSpot(manager), (std::vector<int>{2, 0})) << "both waits place theirs in the new level";
    EXPECT_EQ(WaitingCircles(manager), 0);

    GameManager::OnGameReset.Raise();
    GameManager::OnGameStart.Raise();
    GameManager::OnGameStart.Raise();  // a revive
    EXPECT_EQ(WaitingCircles(manager), 2);
    Basketter::OnDunkStart.Raise();
    session->world.Tick(1.0f / 60.0f);
    EXPECT_EQ(WaitingCircles(manager), 0) << "no wait left to place them";
    for (int i = 0; i < 130; ++i) session->world.Tick(1.0f / 60.0f);
    EXPECT_EQ(CirclesPerSpot(manager), (std::vector<int>{0, 0}));
}

TEST_F(LevelBuild, NoShotCircleInDunkModeOrOnceTheDunkHasBegun) {
    LevelManager& manager = BuildManager();
    GameManager::OnGameStart.Raise();
    for (int i = 0; i < 30; ++i) session->world.Tick(1.0f / 60.0f);
    Basketter::OnDunkStart.Raise();
    for (int i = 0; i < 180; ++i) session->world.Tick(1.0f / 60.0f);
    EXPECT_EQ(CirclesPerSpot(manager), (std::vector<int>{0, 0})) << "the dunk cancels the wait";
    session->world.DestroyImmediate(manager.gameObject());

    SC_AbTestingManager::testing_value = Mode::fulldunkhard;
    LevelManager& dunkOnly = BuildManager();
    EXPECT_TRUE(dunkOnly.dunkGameMode);
    GameManager::OnGameStart.Raise();
    for (int i = 0; i < 180; ++i) session->world.Tick(1.0f / 60.0f);
    EXPECT_EQ(CirclesPerSpot(dunkOnly), (std::vector<int>{0, 0}));
}

TEST_F(LevelBuild, TheDunkOrTheShotHidesTheHintsOfTheBuiltLevelOnly) {
    LevelManager& manager = BuildManager();
    ASSERT_EQ(manager.tutos.size(), 1u);
    engine::Handle<Tuto> firstHint = manager.tutos.front();
    GameManager::OnGameReset.Raise();
    ASSERT_EQ(manager.tutos.size(), 1u) << "the hints of the old level are gone with it";
    EXPECT_EQ(firstHint.Get(), nullptr);
    engine::GameObject& hint = manager.tutos.front().Get()->gameObject();
    EXPECT_TRUE(hint.activeSelf());
    Basketter::OnShotStart.Raise();
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(LevelBuild, ALevelWithoutItsWallIsNamedWithTheObjectMissing) {
    test_support::LogCapture log;
    BuildManager(R"(["levels/NoWall.json"])");
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors.front().find("levels/NoWall.json"), std::string::npos) << log.errors.front();
    EXPECT_NE(log.errors.front().find("\"LevelWall\""), std::string::npos) << log.errors.front();
}

}  // namespace
