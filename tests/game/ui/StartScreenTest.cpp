// The start screen: its countdown before a level (the count in whole seconds rounded up, "GO !"
// for a second, the invitation hidden meanwhile, on game time, run by the screen manager so that
// hiding the screen does not stop it), the tap-to-play button without a countdown, the repair of a
// second tap during the countdown, and the settings button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/SC_UI_Screen.h"
#include "game/ui/StartScreen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct StartScreenTest : ::testing::Test {
    engine::World world;
    StartScreen* start = nullptr;
    engine::Text* message = nullptr;
    engine::Text* count = nullptr;
    SC_UIManager* manager = nullptr;
    SC_UI_Screen* parameters = nullptr;
    // The game time of each level start.
    std::vector<double> starts;

    void SetUp() override {
        engine::GameObject& root = world.CreateGameObject("StartScreen");
        engine::GameObject& content = world.CreateGameObject("Parent", &root.transform());
        message = &world.CreateGameObject("TapToPlayMessage", &content.transform()).AddComponent<engine::Text>();
        count = &world.CreateGameObject("Countdown", &content.transform()).AddComponent<engine::Text>();
        start = &root.AddComponent<StartScreen>();
        start->s_screen_name = "StartScreen";
        start->tap_to_play_message = engine::MakeHandle(*message);
        start->starttimer_text = engine::MakeHandle(*count);
        start->has_starttimer = true;
        start->starttimer_duration = 3;

        engine::GameObject& settingsRoot = world.CreateGameObject("Parameters");
        world.CreateGameObject("Parent", &settingsRoot.transform()).SetActive(false);
        parameters = &settingsRoot.AddComponent<SC_UI_Screen>();
        parameters->s_screen_name = "Parameters";

        manager = &world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
        manager->li_screens = {engine::MakeHandle<SC_UI_Screen>(*start), engine::MakeHandle(*parameters)};
        manager->start_screen = engine::MakeHandle(*start);
        SC_UIManager::OnUiStartGame.Subscribe([this] { starts.push_back(world.time().time); }, this);
        world.Tick(kFrame);
    }
    void TearDown() override { SC_UIManager::OnUiStartGame.UnsubscribeOwner(this); }

    // Ticks `seconds` of real time, recording each new text the countdown shows.
    void Run(float seconds, std::vector<std::string>& shown) {
        for (int i = 0; i < int(seconds / kFrame + 0.5f); ++i) {
            world.Tick(kFrame);
            if (count->gameObject().activeSelf() && (shown.empty() || shown.back() != count->text))
                shown.push_back(count->text);
        }
    }
};

TEST_F(StartScreenTest, TheCountdownReadsTheWholeSecondsLeftThenGoForASecondThenStartsTheLevel) {
    EXPECT_FALSE(count->gameObject().activeSelf()) << "the count waits hidden from the start";
    const struct {
        int duration;
        float timeScale;
        std::vector<std::string> shown;
    } cases[] = {
        {3, 1.0f, {"3", "2", "1", "GO !"}},
        {1, 1.0f, {"1", "GO !"}},
        {0, 1.0f, {"GO !"}},
        {2, 0.5f, {"2", "1", "GO !"}},  // a slowed clock slows the count with it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at time scale " << c.timeScale);
        starts.clear();
        start->starttimer_duration = c.duration;
        world.time().timeScale = c.timeScale;
        const double clicked = world.time().time;
        manager->OnClickStartGame();
        EXPECT_FALSE(message->gameObject().activeSelf()) << "the invitation gives way to the count";
        EXPECT_TRUE(count->gameObject().activeSelf());
        std::vector<std::string> shown;
        Run((c.duration + 1.5f) / c.timeScale, shown);
        EXPECT_EQ(shown, c.shown);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_NEAR(starts[0] - clicked, c.duration + 1.0, 2.0 * kFrame) << "in game seconds: the count, then GO !";
        EXPECT_TRUE(message->gameObject().activeSelf());
        EXPECT_FALSE(count->gameObject().activeSelf());
        EXPECT_FALSE(manager->IsStartCountdownRunning());
    }
}

TEST_F(StartScreenTest, WithoutACountdownTheTapStartsTheLevelAtOnce) {
    start->has_starttimer = false;
    manager->OnClickStartGame();
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_FALSE(count->gameObject().activeSelf());
    EXPECT_TRUE(message->gameObject().activeSelf());
}

// The repair: each tap used to start a countdown of its own, and each countdown the level.
TEST_F(StartScreenTest, TapsDuringTheCountdownNeitherStartASecondOneNorTheLevelTwice) {
    const double clicked = world.time().time;
    manager->OnClickStartGame();
    std::vector<std::string> shown;
    Run(1.0f, shown);
    manager->OnClickStartGame();  // during the count
    Run(2.5f, shown);
    manager->OnClickStartGame();  // during "GO !"
    Run(2.0f, shown);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO !"})) << "one count, never restarted";
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(starts[0] - clicked, 4.0, 2.0 * kFrame) << "the first tap's countdown decides";

    // The next level's tap counts down again.
    manager->OnClickStartGame();
    Run(4.5f, shown);
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(StartScreenTest, HidingTheScreenDoesNotStopTheCountdownThatTheManagerRuns) {
    manager->OnClickStartGame();
    std::vector<std::string> shown;
    Run(0.5f, shown);
    start->ShowScreen(false);
    Run(4.0f, shown);
    EXPECT_EQ(starts.size(), 1u);
}

TEST_F(StartScreenTest, TheSettingsButtonShowsTheParameters) {
    start->OnClickShowParameters();
    EXPECT_TRUE(parameters->isShown());
    EXPECT_TRUE(start->isShown()) << "the settings open over the start screen";
}

}  // namespace
