// The spine of a level: the boot's single run, the three lifecycle events and the time scale.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/audio/RecordingHaptics.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/Loader.h"
#include "game/flow/TimeManager.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_UIManager.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own world and an empty save folder. The save folder and container are static
// in SaveManager, so SetUp has to point them at fresh state before a test touches them.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops log messages during the test; the sink returned here is kept so that TearDown can
        // put it back.
        previousSink = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process share the name, hence the removal before the folder is created.
        folder = fs::temp_directory_path() / ("dunkdash-flow-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveManager::dataFolder = folder;
        // The container outlives a single test, so without this a flag set by one test would be
        // seen by the next.
        SaveManager::NewContainer();
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink);
        fs::remove_all(folder);
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    engine::Log::Sink previousSink;
    fs::path folder;
    engine::World world;
};

TEST_F(FlowTest, TimeScaleAndPhysicsStepMoveTogether) {
    auto& tm = world.CreateGameObject("TimeManager").AddComponent<TimeManager>();
    ASSERT_EQ(TimeManager::Instance(), &tm);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.02f);
    tm.ChangeTime(0.25f);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.25f);
    // The step shrinks with the scale, 0.02 * 0.25 = 0.005, so physics still runs 50 steps per
    // real second: 0.25 / 0.005, just as 1 / 0.02.
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.005f);
    tm.ChangeTime(-0.1f);  // an undershooting slow-motion curve stops time rather than reversing it
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
    // Called while the scale is 0, so the normal values must be set outright; no multiplying of
    // the current scale could bring back 1.
    tm.ResetTime();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.02f);
    world.DestroyImmediate(tm.gameObject());
    EXPECT_EQ(TimeManager::Instance(), nullptr);
}

TEST_F(FlowTest, UiEventsBecomeLifecycleEventsAndAWinClearsTheKeyFlagAfterTheReset) {
    world.CreateGameObject("UI").AddComponent<SC_UIManager>();
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    auto recording = std::make_unique<engine::RecordingHaptics>();
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference stays good for reading the pulses later.
    engine::RecordingHaptics& haptics = *recording;
    world.CreateGameObject("Services").AddComponent<Haptic::HapticManager>(std::move(recording));
    Frame();  // GameManager subscribes at Start

    std::vector<std::string> heard;
    // Only its address is used, as the key under which the three subscriptions below are removed
    // at the end.
    int owner = 0;
    GameManager::OnGameStart.Subscribe([&] { heard.push_back("start"); }, &owner);
    GameManager::OnGameStop.Subscribe([&] { heard.push_back("stop"); }, &owner);
    GameManager::OnGameReset.Subscribe(
        [&] {
            // The level rebuilt by the reset still sees the flag of the level just played.
            heard.push_back(SaveManager::saveContainer.progression.b_keyGetOnlevel ? "reset(key)" : "reset");
        },
        &owner);

    // Set by hand, as if the key had been picked up. It must survive the start, both ends and the
    // lost reset, and be cleared only by the won one.
    SaveManager::saveContainer.progression.b_keyGetOnlevel = true;
    SC_UIManager::OnUiStartGame.Raise();
    SC_UIManager::OnUiEndGame.Raise(false);
    SC_UIManager::OnUiEndGame.Raise(true);
    SC_UIManager::OnCollectMid.Raise(false);
    // SetUp left the folder empty, so a save file at this point could only come from the events
    // raised above.
    EXPECT_FALSE(fs::exists(SaveManager::SavePath())) << "a lost level's reset must not write the save";
    SC_UIManager::OnCollectMid.Raise(true);
    // Both results of OnUiEndGame give the same stop. The second reset(key) shows that a win
    // raises the reset first and clears the flag afterwards.
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "stop", "stop", "reset(key)", "reset(key)"}));
    EXPECT_EQ(haptics.types(), std::vector<engine::HapticType>{engine::HapticType::Selection})
        << "a level start gives one selection pulse";
    EXPECT_FALSE(SaveManager::saveContainer.progression.b_keyGetOnlevel);
    EXPECT_TRUE(fs::exists(SaveManager::SavePath()));
    EXPECT_EQ(world.time().targetFrameRate, 60);

    // A manager replaced by a scene load hears nothing more, with no unsubscribing of its own.
    const auto listeners = SC_UIManager::OnUiStartGame.subscriberCount();
    // Destroyed at once, not at the end of a frame, so the very next events already find it gone.
    world.DestroyImmediate(*world.Find("GameManager"));
    SC_UIManager::OnUiStartGame.Raise();
    SC_UIManager::OnCollectMid.Raise(true);
    // The five are start, two stops and two resets; a sixth would mean the destroyed manager still
    // passed an event on.
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_EQ(SC_UIManager::OnUiStartGame.subscriberCount(), listeners - 1) << "only the screen manager hears it";

    // The events are static and the handlers hold references to locals of this test, so they must
    // be removed before it returns.
    GameManager::OnGameStart.UnsubscribeOwner(&owner);
    GameManager::OnGameStop.UnsubscribeOwner(&owner);
    GameManager::OnGameReset.UnsubscribeOwner(&owner);
}

TEST_F(FlowTest, TheBootLoadsTheGameScenesOnceAndSurvivesThem) {
    int gameplayLoads = 0;
    int uiLoads = 0;
    world.RegisterScene("Gameplay", [&](engine::World& w) {
        ++gameplayLoads;
        w.CreateGameObject("level");
    });
    world.RegisterScene("UI", [&](engine::World&) { ++uiLoads; });
    world.RegisterScene("Boot", [](engine::World& w) {
        w.CreateGameObject("Loader").AddComponent<Loader>();
        // A plain object with nothing to keep it alive, used below to show that the boot scene was
        // really unloaded.
        w.CreateGameObject("boot-only");
    });
    world.LoadScene("Boot");
    Frame();  // the boot scene is built and, after every Awake of it, Loader starts and asks for the loads
    Frame();  // the loads it asked for complete
    // One frame more than the loads need, so that a loader asking again would push the counts past
    // 1.
    Frame();
    EXPECT_EQ(gameplayLoads, 1);
    EXPECT_EQ(uiLoads, 1);
    // Boot is gone from the list and Gameplay comes before UI, so the first load replaced the boot
    // scene and the second was added to it.
    EXPECT_EQ(world.loadedScenes(), (std::vector<std::string>{"Gameplay", "UI"}));
    EXPECT_EQ(world.Find("boot-only"), nullptr);
    Loader* loader = world.FindObjectOfType<Loader>();
    ASSERT_NE(loader, nullptr) << "the loader keeps itself across the scene change";
    EXPECT_TRUE(loader->gameLoaded);
    EXPECT_FALSE(SaveManager::saveContainer.isFirstLaunch);

    // A second request after gameLoaded is set must do nothing.
    loader->LoadGameScene();
    // Loads complete during a frame, so the counts would prove nothing without this tick.
    Frame();
    EXPECT_EQ(gameplayLoads, 1);
    EXPECT_EQ(uiLoads, 1);
}

}  // namespace
