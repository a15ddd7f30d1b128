// The top HUD: the progression row by level number (the steps lit up to the level, the stage
// numbers, the bonus marker every sixth level), the step completed by the final dunk, and the
// key icons shown for the keys held and lit one by one as keys arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/save/SaveManager.h"
#include "game/ui/LevelProgressionStep.h"
#include "game/ui/SC_HudHighScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/LogCapture.h"

namespace {

// Builds the top HUD by hand inside a world, starts levels on it and checks the objects it shows,
// hides, colours and scales. The input goes through shared static state: a test writes the level
// or the key count into the save container, then raises the start event, and the screen updates
// itself from there. The order matters: build the HUD, tick once, and only then start a level.
// Time moves only when a test ticks the world, so an expectation placed right after a call checks
// what that call did at once.
constexpr float kFrame = 1.0f / 60.0f;
const glm::vec4 kEmpty{0.3f, 0.3f, 0.3f, 1.0f};
const glm::vec4 kFill{1.0f, 0.8f, 0.1f, 1.0f};

// The top HUD as the UI scene holds it, with `steps` steps and `keys` key icons.
struct HudHigh {
    // The world makes the objects and this struct has no destructor, so a screen outlives its
    // HudHigh until the world goes or a test destroys its root. The raw pointers below are good
    // only that long.
    engine::World& world;
    SC_HudHighScreen* hud = nullptr;
    engine::GameObject* row = nullptr;
    engine::GameObject* bonus = nullptr;
    engine::GameObject* score = nullptr;
    engine::Text* current = nullptr;
    engine::Text* next = nullptr;
    engine::Text* matchPoint = nullptr;
    std::vector<LevelProgressionStep*> steps;
    std::vector<engine::Image*> keys;

    HudHigh(engine::World& w, int stepCount, int keyCount) : world(w) {
        engine::GameObject& root = world.CreateGameObject("HUDHigh");
        root.SetActive(false);  // woken once its references are set, as a scene file does
        auto child = [this](const std::string& name, engine::GameObject& under) -> engine::GameObject& {
            return world.CreateGameObject(name, &under.transform());
        };
        engine::GameObject& parent = child("Parent", root);
        row = &child("Row", parent);
        current = &child("Current", *row).AddComponent<engine::Text>();
        next = &child("Next", *row).AddComponent<engine::Text>();
        bonus = &child("Bonus", parent);
        bonus->SetActive(false);
        score = &child("Score", parent);
        matchPoint = &child("MatchPoint", parent).AddComponent<engine::Text>();
        hud = &root.AddComponent<SC_HudHighScreen>();
        for (int i = 0; i < stepCount; ++i) {
            engine::GameObject& o = child("Step" + std::to_string(i), *row);
            LevelProgressionStep& s = o.AddComponent<LevelProgressionStep>();
            // The step is its own parent, while its marker is a child object. The marker can
            // therefore be switched off without hiding the step, which is why Filled reads a
            // colour and Marked reads an active flag.
            s.parent = engine::MakeHandle(o);
            s.levelStepImage = engine::MakeHandle(o.AddComponent<engine::Image>());
            s.levelStepCurrentLvlImage = engine::MakeHandle(child("Marker", o).AddComponent<engine::Image>());
            s.emptyColor = kEmpty;
            s.fillColor = kFill;
            steps.push_back(&s);
            hud->stepLevelList.push_back(engine::MakeHandle(s));
        }
        for (int i = 0; i < keyCount; ++i) {
            // A key icon sits in a slot of its own, so the slot can be scaled apart from the icon
            // being switched on or off.
            engine::GameObject& slot = child("Slot" + std::to_string(i), parent);
            keys.push_back(&child("Key", slot).AddComponent<engine::Image>());
            hud->keyImages.push_back(engine::MakeHandle(*keys.back()));
        }
        hud->s_screen_name = "HUDHigh";
        hud->Txt_current_level = engine::MakeHandle(*current);
        hud->Txt_next_level = engine::MakeHandle(*next);
        hud->stepLevelObject = engine::MakeHandle(*row);
        hud->levelBonusObject = engine::MakeHandle(*bonus);
        hud->countPointsObject = engine::MakeHandle(*score);
        hud->matchPointText = engine::MakeHandle(*matchPoint);
        row->SetActive(false);  // as a scene might save it: the screen shows it at creation
        root.SetActive(true);
    }

    // The comparison is exact: a colour part of the way between empty and fill counts as not
    // filled.
    bool Filled(int i) const { return steps[i]->levelStepImage.Get()->color == kFill; }
    bool Marked(int i) const { return steps[i]->levelStepCurrentLvlImage.Get()->gameObject().activeSelf(); }
    bool KeyShown(int i) const { return keys[i]->gameObject().activeSelf(); }
};

struct HudHighTest : ::testing::Test {
    test_support::LogCapture quiet;
    engine::World world;

    // The save container is static and outlives a test's world, so a new one is asked for before
    // each test; otherwise a level or key count could carry over from the test before.
    void SetUp() override { SaveManager::NewContainer(); }
    void TearDown() override { world.time().timeScale = 1.0f; }
    void Seconds(float s) {
        // Rounds to the nearest whole frame: 0.3 s is 18 ticks, and 0.32 s is 19.2, so 19 ticks.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Tick(kFrame);
    }
    // A level of number `level` starts, as the start screen's tap raises it.
    void StartLevel(int level) {
        // Must be written before the event is raised: the tests look at the row as soon as Raise
        // returns, with no tick between, so the screen has read the number by then.
        SaveManager::saveContainer.progression.i_level = level;
        SC_UIManager::OnUiStartGame.Raise();
    }
};

// No tick runs here, so these states must come from waking the root in the constructor, not from
// the screen's start.
TEST_F(HudHighTest, AtCreationTheScoreBlockAndItsMatchPointAreHiddenAndTheRowShows) {
    HudHigh h(world, 5, 3);
    EXPECT_FALSE(h.score->activeSelf());
    EXPECT_FALSE(h.matchPoint->gameObject().activeSelf());
    EXPECT_TRUE(h.row->activeSelf());
}

TEST_F(HudHighTest, TheRowByLevelNumber) {
    struct Case {
        int level, steps;
        bool bonus;
        std::string stage, nextStage;  // the labels on a regular level
        int current;                   // the lit step; those before it are filled
    };
    // The regular rows fit one rule. With n = level - 1, the stage is n / 6 + 1 and the lit step
    // is (n - n / 6) % steps, in whole numbers. Level 35 over 5 steps: n = 34, stage 5 + 1 = 6,
    // step (34 - 5) % 5 = 4. Level 7 over 3 steps: (6 - 1) % 3 = 2.
    const Case cases[] = {
        {1, 5, false, "1", "2", 0},
        {2, 5, false, "1", "2", 1},
        {5, 5, false, "1", "2", 4},
        {6, 5, true, "", "", 0},
        {7, 5, false, "2", "3", 0},
        {11, 5, false, "2", "3", 4},
        {12, 5, true, "", "", 0},
        {13, 5, false, "3", "4", 0},
        {18, 5, true, "", "", 0},
        {35, 5, false, "6", "7", 4},
        {36, 5, true, "", "", 0},
        {61, 5, false, "11", "12", 0},
        // A row shorter than the series wraps over itself: the count of regular levels decides.
        {4, 3, false, "1", "2", 0},
        {7, 3, false, "2", "3", 2},
        {8, 3, false, "2", "3", 0},
        {1, 1, false, "1", "2", 0},
        {9, 1, false, "2", "3", 0},
    };
    for (const Case& c : cases) {
        // A new HUD for each case, destroyed at the end of the loop, so no step left current by
        // one case is seen by the next and no earlier screen is there to answer the event.
        HudHigh h(world, c.steps, 3);
        world.Tick(kFrame);  // the screen subscribes at its start
        StartLevel(c.level);
        const std::string at = "level " + std::to_string(c.level) + " over " + std::to_string(c.steps) + " steps";
        EXPECT_EQ(h.bonus->activeSelf(), c.bonus) << at;
        EXPECT_EQ(h.row->activeSelf(), !c.bonus) << at;
        if (c.bonus) {
            // Null only because this screen has started no other level; after a regular level, a
            // bonus level leaves the earlier step in place, as the next test shows.
            EXPECT_EQ(h.hud->currentStep.Get(), nullptr) << at << ": no step is made current";
        } else {
            EXPECT_EQ(h.current->text, c.stage) << at;
            EXPECT_EQ(h.next->text, c.nextStage) << at;
            EXPECT_EQ(h.hud->currentStep.Get(), h.steps[c.current]) << at;
            for (int i = 0; i < c.steps; ++i) {
                EXPECT_EQ(h.Filled(i), i < c.current) << at << ", step " << i;
                EXPECT_EQ(h.Marked(i), i == c.current) << at << ", step " << i;
            }
        }
        world.DestroyImmediate(h.hud->gameObject());
    }
}

TEST_F(HudHighTest, ABonusLevelKeepsTheStepBeforeItAndItsFinalDunkTakesTheMarkerAway) {
    HudHigh h(world, 5, 3);
    world.Tick(kFrame);
    StartLevel(5);
    StartLevel(6);
    EXPECT_EQ(h.hud->currentStep.Get(), h.steps[4]) << "the step of level 5 stays the current one";
    EXPECT_TRUE(h.bonus->activeSelf());
    // The current step is still the one of level 5, so the call has to tell a bonus level from a
    // regular one by something other than a null step.
    h.hud->SetCompleteCurrentStep();
    EXPECT_FALSE(h.bonus->activeSelf());
    EXPECT_FALSE(h.Filled(4)) << "a bonus level completes no step";
}

TEST_F(HudHighTest, TheFinalDunkFillsTheCurrentStepWhichSpringsBackFromHalfSizeOnRealTime) {
    HudHigh h(world, 5, 3);
    world.Tick(kFrame);
    StartLevel(3);
    // At this scale the 123 ticks waited below add up to only about 0.2 s of game time, so a
    // spring run on scaled time would still be short of full size.
    world.time().timeScale = 0.1f;  // the dunk's slow motion
    h.hud->SetCompleteCurrentStep();
    EXPECT_TRUE(h.Filled(2));
    EXPECT_FALSE(h.Marked(2));
    world.Tick(kFrame);
    const float early = h.steps[2]->gameObject().transform().localScale().x;
    EXPECT_GT(early, 0.45f);
    EXPECT_LT(early, 0.9f) << "it starts from half its size";
    Seconds(2.05f);
    EXPECT_EQ(h.steps[2]->gameObject().transform().localScale(), glm::vec3(1.0f)) << "2 s of real time later";

    // A step cut short in its spring stands at full size when it shows again.
    h.hud->SetCompleteCurrentStep();
    // One tick leaves the new spring under way, so switching the row off interrupts it near its
    // start.
    world.Tick(kFrame);
    h.row->SetActive(false);
    h.row->SetActive(true);
    EXPECT_EQ(h.steps[2]->gameObject().transform().localScale(), glm::vec3(1.0f));
    // Long enough for a spring that had survived the switch to move the scale away from 1 again.
    Seconds(0.5f);
    EXPECT_EQ(h.steps[2]->gameObject().transform().localScale(), glm::vec3(1.0f)) << "and the old spring is gone";
}

TEST_F(HudHighTest, KeyIconsShowTheKeysHeldAndLightWithAPopWhenAKeyArrives) {
    struct Case {
        int held, icons;
    };
    // The last case holds more keys than there are icons: both icons light and the third key has
    // none to show.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{3, 3}, Case{3, 2}}) {
        HudHigh h(world, 5, c.icons);
        // With the icons all on beforehand, the case of 0 keys passes only if starting a level
        // switches icons off as well as on.
        for (engine::Image* k : h.keys) k->gameObject().SetActive(true);  // a level before showed them
        world.Tick(kFrame);
        SaveManager::saveContainer.progression.i_key = c.held;
        StartLevel(2);
        for (int i = 0; i < c.icons; ++i)
            EXPECT_EQ(h.KeyShown(i), i < c.held) << c.held << " keys held, icon " << i << " of " << c.icons;
        world.DestroyImmediate(h.hud->gameObject());
    }

    HudHigh h(world, 5, 3);
    world.Tick(kFrame);
    SaveManager::saveContainer.progression.i_key = 1;
    StartLevel(2);
    // The argument is an icon index counted from 0: the one key held lights icon 0 at the level's
    // start, so the arriving key lights icon 1.
    h.hud->GetKey(1);
    EXPECT_TRUE(h.KeyShown(1));
    EXPECT_FALSE(h.KeyShown(2));
    // The pop scales the slot, not the icon, so the slot is reached through the icon's parent.
    engine::Transform& slot = h.keys[1]->gameObject().transform().parent()->gameObject().transform();
    Seconds(0.3f);
    EXPECT_NEAR(slot.localScale().x, 1.2f, 0.02f) << "its slot grows for 0.3 s";
    // 19 more ticks after the first 18 make 37, one past the 36 that growing and shrinking take,
    // so the scale can be compared exactly with 1.
    Seconds(0.32f);
    EXPECT_EQ(slot.localScale(), glm::vec3(1.0f)) << "and shrinks back for 0.3 s";
    // With three icons the valid indices are 0 to 2, so these two calls fall just outside either
    // end.
    h.hud->GetKey(3);
    h.hud->GetKey(-1);  // no icon for these: nothing happens
    EXPECT_FALSE(h.KeyShown(2));
}

}  // namespace
