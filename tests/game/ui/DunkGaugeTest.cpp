// The dunk gauge of the screen manager: which gauge and sweep a distance gives, the needle's swing
// on real time whatever the game clock does, the stop taken only on a press that begins while the
// gauge waits, and the outcome's coins and the gauge's hiding afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScenes.h"
#include "game/services/SdkManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/LogCapture.h"

namespace {

using State = Basketter::eEndState;
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<DunkGaugeValue> Named(const std::string& name) {
    auto g = std::make_shared<DunkGaugeValue>();
    g->name = name;
    g->fullFailZone = {true, 0.2f};
    g->failZone = {true, 0.45f};
    g->okZone = {true, 0.8f};
    return g;
}

// An end screen with the content child every screen needs.
SC_EndScreen& Screen(engine::GameObject& o) {
    o.world().CreateGameObject("Parent", &o.transform());
    return o.AddComponent<SC_EndScreen>();
}

struct DunkGauge : ::testing::Test {
    engine::World world;
    engine::Input& input = world.AddSystem<engine::Input>();
    SC_EndScreen& endScreen = Screen(world.CreateGameObject("EndScreen"));
    SC_UIManager& manager = world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();
    engine::GameObject& gauge = world.CreateGameObject("Gauge");
    engine::GameObject& needle = world.CreateGameObject("Needle", &gauge.transform());
    engine::Text& good = world.CreateGameObject("Good", &gauge.transform()).AddComponent<engine::Text>();
    engine::CanvasGroup& goodGroup = good.gameObject().AddComponent<engine::CanvasGroup>();
    engine::Text& fullFail = world.CreateGameObject("FullFail", &gauge.transform()).AddComponent<engine::Text>();

    void SetUp() override {
        manager.dunkJaugeParent = engine::MakeHandle(gauge);
        manager.dunkJaugeArrowTransform = engine::MakeHandle(needle);
        manager.dunkJaugeArrowRange = 60.0f;
        manager.endGauge = Named("near");
        manager.mediumGauge = Named("middle");
        manager.hardGauge = Named("far");
        manager.endToMediumDistanceTransition = 5.0f;
        manager.mediumToHardDistanceTransition = 10.0f;
        manager.minDistance = 2.0f;
        manager.maxDistance = 12.0f;
        manager.minCursorTimePerTick = 1.2f;
        manager.maxCursorTimePerTick = 0.6f;
        manager.defaultTimePerTick = 0.9f;
        manager.goodDunkText = engine::MakeHandle(good);
        manager.goodDunkcanvasGroup = engine::MakeHandle(goodGroup);
        manager.fullFailDunkText = engine::MakeHandle(fullFail);
        good.gameObject().SetActive(false);
        fullFail.color = glm::vec4(1.0f, 0.2f, 0.2f, 0.0f);
        gauge.SetActive(false);
        world.Tick(kFrame);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
};

TEST_F(DunkGauge, TheDistanceChoosesTheGaugeAndTheSweep) {
    struct Case {
        float distance;
        bool dependOnDistance;
        const char* gauge;
        float sweep;
    };
    const Case cases[] = {
        {1.0f, true, "near", 1.2f},  // closer than minDistance: the near sweep
        {2.0f, true, "near", 1.2f},    {4.99f, true, "near", 1.2f - 0.6f * 2.99f / 10.0f},
        {5.0f, true, "middle", 1.02f},  // at the first transition: already the middle gauge
        {7.0f, true, "middle", 0.9f},  {10.0f, true, "far", 0.72f},  // at the second: the far one
        {12.0f, true, "far", 0.6f},    {40.0f, true, "far", 0.6f},   // farther than maxDistance: the far sweep
        {40.0f, false, "near", 0.9f},  {1.0f, false, "near", 0.9f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager.EnableDunkGameJauge(c.distance, c.dependOnDistance), c.gauge) << c.distance;
        EXPECT_EQ(manager.GetDunkGaugeCurrent()->name, c.gauge);
        EXPECT_NEAR(manager.SweepSeconds(c.distance, c.dependOnDistance), c.sweep, 1e-5f) << c.distance;
    }
}

TEST_F(DunkGauge, TheNeedleSwingsOnRealTimeWhileTheGameClockCrawls) {
    world.time().timeScale = 0.05f;
    manager.EnableDunkGameJauge(7.0f, true);  // a 0.9 s sweep
    EXPECT_TRUE(gauge.activeSelf());
    EXPECT_NEAR(manager.GetArrowValue(), 0.0f, 1e-4f);
    // range x cos(pi t / D): a third of the sweep in, the needle is at half its amplitude.
    Frames(18);  // 0.3 s
    EXPECT_NEAR(manager.GetArrowValue(), 0.5f, 0.01f);
    Frames(9);  // 0.45 s: the centre
    EXPECT_NEAR(manager.GetArrowValue(), 1.0f, 0.01f);
    Frames(27);  // 0.9 s: the other end, and back again
    EXPECT_NEAR(manager.GetArrowValue(), 0.0f, 0.01f);
    Frames(27);
    EXPECT_NEAR(manager.GetArrowValue(), 1.0f, 0.01f);
    // The far end on the other side is a swing of the same size the other way.
    const glm::vec3 x = needle.transform().rotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(x.y, 0.0f, 0.02f);
}

TEST_F(DunkGauge, OnlyAPressThatBeginsStopsItOnceAndAHeldFingerDoesNot) {
    // The finger that ran the player to the hoop is still down.
    input.Press(0, {100, 100});
    Frames(1);
    manager.EnableDunkGameJauge(7.0f, true);
    for (int i = 0; i < 20; ++i) {
        input.Move(0, {100.0f + i, 110});
        Frames(1);
        ASSERT_FALSE(manager.TakeDunkGaugeStop(false)) << "frame " << i;
    }
    // A second finger's press, 21 frames (0.35 s) in: the needle is in the good zone.
    input.Press(1, {300, 300});
    Frames(1);
    const auto stop = manager.TakeDunkGaugeStop(false);
    ASSERT_TRUE(stop);
    EXPECT_NEAR(stop->value, 1.0f - std::abs(std::cos(3.14159265f * 21.0f / 60.0f / 0.9f)), 0.01f);
    EXPECT_EQ(stop->endState, State::Normal);
    EXPECT_EQ(endScreen.i_CollectedCoins, 5);
    // The same press in a later frame, a new one, a run-out wait: the stop is taken.
    Frames(1);
    EXPECT_FALSE(manager.TakeDunkGaugeStop(false));
    input.Press(2, {300, 300});
    Frames(1);
    EXPECT_FALSE(manager.TakeDunkGaugeStop(true));
    EXPECT_EQ(endScreen.i_CollectedCoins, 5);

    // Lifted and pressed again, the first finger stops the next gauge; a run-out wait with the
    // needle anywhere is the full fail.
    input.Release(0, {0, 0});
    Frames(1);
    manager.EnableDunkGameJauge(7.0f, true);
    Frames(1);
    EXPECT_FALSE(manager.TakeDunkGaugeStop(false));
    const auto ranOut = manager.TakeDunkGaugeStop(true);
    ASSERT_TRUE(ranOut);
    EXPECT_EQ(ranOut->endState, State::FullFail);
    EXPECT_EQ(endScreen.i_CollectedCoins, 5);
}

TEST_F(DunkGauge, TheOutcomeFreezesTheNeedleShowsItsLabelAndTheGaugeGoesOnRealTime) {
    manager.EnableDunkGameJauge(3.0f, true);
    Frames(10);
    world.time().timeScale = 0.0f;
    manager.DisableDunkGameJauge(State::Normal);
    const float frozen = manager.GetArrowValue();
    EXPECT_EQ(endScreen.i_CollectedCoins, 5);
    EXPECT_TRUE(good.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(goodGroup.alpha, 1.0f);
    Frames(80);  // 1.33 s: held
    EXPECT_FLOAT_EQ(manager.GetArrowValue(), frozen);
    EXPECT_FLOAT_EQ(goodGroup.alpha, 1.0f);
    EXPECT_FLOAT_EQ(gauge.transform().localScale().x, 1.0f);
    Frames(26);  // 1.77 s: faded, shrinking
    EXPECT_FLOAT_EQ(goodGroup.alpha, 0.0f);
    EXPECT_TRUE(good.gameObject().activeSelf());
    EXPECT_LT(gauge.transform().localScale().x, 1.0f);
    EXPECT_TRUE(gauge.activeSelf());
    Frames(18);  // 2.07 s
    EXPECT_FALSE(gauge.activeSelf());

    // A full fail fades its label by its own colour and adds nothing; a new gauge shown while the
    // last one shrinks is not hidden by that shrink.
    manager.EnableDunkGameJauge(3.0f, true);
    manager.DisableDunkGameJauge(State::FullFail);
    EXPECT_EQ(endScreen.i_CollectedCoins, 5);
    EXPECT_EQ(fullFail.color, glm::vec4(1.0f, 0.2f, 0.2f, 1.0f));
    Frames(100);
    manager.EnableDunkGameJauge(3.0f, true);
    Frames(60);
    EXPECT_TRUE(gauge.activeSelf());
    EXPECT_FLOAT_EQ(gauge.transform().localScale().x, 1.0f);
    EXPECT_EQ(fullFail.color, glm::vec4(1.0f, 0.2f, 0.2f, 0.0f));
}

TEST_F(DunkGauge, ALevelRebuiltWhileItSwingsTakesTheGaugeAway) {
    manager.EnableDunkGameJauge(3.0f, true);
    Frames(10);
    GameManager::OnGameReset.Raise();
    EXPECT_FALSE(gauge.activeSelf());
    EXPECT_FALSE(manager.TakeDunkGaugeStop(true)) << "the dunk that waited is gone";
    EXPECT_EQ(endScreen.i_CollectedCoins, 0);
    // The next dunk shows it again.
    manager.EnableDunkGameJauge(3.0f, true);
    Frames(200);
    EXPECT_TRUE(gauge.activeSelf());
    EXPECT_TRUE(manager.TakeDunkGaugeStop(true));
}

TEST(DunkGaugeData, TheGaugeHidesAtCreationAndAnAmplitudePastAQuarterTurnIsNamedAndSwingsOne) {
    test_support::LogCapture log;
    testsupport::GameDataSession session(std::string(DD_SOURCE_DIR) + "/data");
    engine::GameObject& ui = session.Build(engine::Json::parse(R"({"name": "UI",
        "components": {"SC_UIManager": {"dunkJaugeParent": "UI/Gauge", "dunkJaugeArrowTransform": "UI/Gauge/Needle",
                                        "dunkJaugeArrowRange": 120, "endGauge": "gauges/easy.json"}},
        "children": [{"name": "Gauge", "children": [{"name": "Needle"}]}]})"));
    SC_UIManager& manager = *ui.GetComponent<SC_UIManager>();
    EXPECT_FALSE(ui.transform().Find("Gauge")->gameObject().activeSelf());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("'dunkJaugeArrowRange' 120"), std::string::npos) << log.errors[0];
    EXPECT_FLOAT_EQ(manager.dunkJaugeArrowRange, 90.0f);
    // Through the centre: half a sweep in, the needle is upright.
    EXPECT_EQ(manager.EnableDunkGameJauge(1.0f, false), "easy");
    for (int i = 0; i < 27; ++i) session.world.Tick(kFrame);  // half of the 0.9 s sweep
    EXPECT_NEAR(manager.GetArrowValue(), 1.0f, 0.01f);
}

// ---- the shipped gauge, booted with the game ---------------------------------------------------

TEST(ShippedDunkGauge, HiddenAtLoadItShowsTheChosenGaugesBandsTakesNoTouchAndSpeaksThePlayersLanguage) {
    namespace fs = std::filesystem;
    test_support::LogCapture quiet;
    GameConfig config;
    config.dataFolder = fs::temp_directory_path() / ("dunkdash-gauge-" + std::to_string(::getpid()));
    fs::remove_all(config.dataFolder);
    fs::create_directories(config.dataFolder);
    config.assets = engine::Assets(std::string(DD_SOURCE_DIR) + "/data");
    config.headless = true;
    config.languageOverride = "German";
    engine::World world{7};
    // As the game has them: touches reach the widgets before anything else reads them.
    engine::Input& input = world.AddSystem<engine::Input>();
    world.AddSystem<engine::EventSystem>();
    ASSERT_TRUE(BootGame(world, config));
    for (int i = 0; i < 3; ++i) world.Tick(kFrame);
    // A player who has answered the consent dialog: it would take the touch that starts the level.
    SDKs::Manager::OnGDPRResult(true);
    world.Tick(kFrame);  // the dialog closes on its next frame
    ASSERT_NE(SC_UIManager::Instance, nullptr);
    SC_UIManager& ui = *SC_UIManager::Instance;
    EXPECT_TRUE(quiet.errors.empty()) << quiet.errors.front();
    auto object = [&](const char* path) -> engine::GameObject& {
        return world.Find("Canvas")->transform().Find(path)->gameObject();
    };
    engine::GameObject& gauge = object("DunkGauge");
    EXPECT_FALSE(gauge.activeSelf());
    ASSERT_EQ(ui.dunkGaugeZoneImages.size(), 4u);

    EXPECT_EQ(ui.EnableDunkGameJauge(4.0f, true), "easy");
    const DunkGaugeValue& easy = *ui.GetDunkGaugeCurrent();
    EXPECT_TRUE(gauge.activeSelf());
    // Each band spans the angles from where the worse zones end to the centre, on both sides.
    const float range = ui.dunkJaugeArrowRange;
    const float lower[] = {0.0f, easy.fullFailZone.maxValue, easy.failZone.maxValue, easy.okZone.maxValue};
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Image& band = *ui.dunkGaugeZoneImages[i].Get();
        EXPECT_NEAR(band.fillAmount, 2.0f * (1.0f - lower[i]) * range / 360.0f, 1e-5f) << i;
        EXPECT_TRUE(band.gameObject().activeInHierarchy()) << i;
    }
    EXPECT_EQ(ui.dunkGaugeZoneImages[3]->color, easy.perfectZone.colour);

    // A press right on the needle: nothing of the gauge takes it, and it is the stop. The start
    // screen's tap to play, which covers the screen, has gone with the level's start by then.
    SC_UIManager::StaticShowScreen(false, "StartScreen");
    for (int i = 0; i < 27; ++i) world.Tick(kFrame);  // near the centre of the 1.1 s sweep
    glm::vec2 corners[4];
    object("DunkGauge/Needle").GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    input.Press(3, (corners[0] + corners[2]) * 0.5f);
    world.Tick(kFrame);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_FALSE(input.GetTouch(0).taken);
    const auto stop = ui.TakeDunkGaugeStop(false);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->endState, State::Perfect) << stop->value;
    world.Tick(kFrame);
    EXPECT_EQ(object("DunkGauge/Perfect").GetComponent<engine::Text>()->text, "Perfekt!");

    // The other distances pick the other two gauges.
    EXPECT_EQ(ui.EnableDunkGameJauge(8.0f, true), "medium");
    EXPECT_EQ(ui.EnableDunkGameJauge(20.0f, true), "hard");
    EXPECT_EQ(ui.EnableDunkGameJauge(20.0f, false), "easy");
    fs::remove_all(config.dataFolder);
}

}  // namespace
