// The bottom HUD's coin flight: the pool built once and reused by every flight (a flight started
// over another takes its coins back), nothing for a level that earned nothing unless forced,
// the coins popping in and leaving one after another 0.01 s apart, the flight's end right after
// the last coin leaves, the coins reaching the counter where it is, and one medium haptic per
// coin and flight. Also the "+5 !" label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/RecordingHaptics.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_HudLow.h"
#include "game/ui/SC_UIManager.h"
#include "game/ui/UIEarnCoins.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPool = 20;

// Runs a sequence handed to it, so a test can watch when it ends.
struct Runner : engine::Component {
    engine::Coroutine Run(engine::Co co) { return StartCoroutine(std::move(co)); }
    bool Running(engine::Coroutine c) { return world().coroutines().IsRunning(c); }
};

engine::GameObject& Rect(engine::World& world, const std::string& name, engine::Transform& parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size) {
    engine::GameObject& o = world.CreateGameObject(name, &parent);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchors(anchor, anchor);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
    return o;
}

struct HudLowTest : ::testing::Test {
    test_support::LogCapture quiet;
    uitest::UiScene ui;
    engine::World& world = ui.world;
    engine::RecordingHaptics* haptics = nullptr;
    SC_EndScreen* end = nullptr;
    SC_UIManager* manager = nullptr;
    SC_HudLow* hud = nullptr;
    engine::GameObject* counter = nullptr;
    Runner* runner = nullptr;

    void SetUp() override {
        SaveManager::NewContainer();
        SaveManager::saveContainer.progression.i_Coins = 125;
        auto recording = std::make_unique<engine::RecordingHaptics>();
        haptics = recording.get();
        world.CreateGameObject("Haptics").AddComponent<Haptic::HapticManager>(std::move(recording));

        engine::GameObject& endRoot = world.CreateGameObject("EndScreen", &ui.canvas->transform());
        endRoot.SetActive(false);
        world.CreateGameObject("Parent", &endRoot.transform());
        end = &endRoot.AddComponent<SC_EndScreen>();
        endRoot.SetActive(true);
        manager = &world.CreateGameObject("SC_UIManager").AddComponent<SC_UIManager>();

        world.RegisterTemplate("FlightCoin", [](engine::World& w, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& coin = w.CreateGameObject("FlightCoin", parent);
            coin.AddComponent<engine::RectTransform>().SetSizeDelta({84, 84});
            coin.AddComponent<engine::Image>();
            return coin;
        });
        engine::GameObject& root = world.CreateGameObject("HUDLow", &ui.canvas->transform());
        root.SetActive(false);
        root.AddComponent<engine::RectTransform>().SetAnchors({0, 0}, {1, 1});
        root.GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
        engine::GameObject& parent = Rect(world, "Parent", root.transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
        engine::GameObject& coins = Rect(world, "Coins", parent.transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
        counter = &Rect(world, "Counter", parent.transform(), {1, 1}, {-120, -200}, {200, 90});
        hud = &root.AddComponent<SC_HudLow>();
        hud->s_screen_name = "HUDLow";
        hud->txt_total_coins = engine::MakeHandle(counter->AddComponent<engine::Text>());
        hud->parentCoinAnimation = engine::MakeHandle(coins);
        hud->endPositionCoins = engine::MakeHandle(*counter);
        hud->piecePrefab.name = "FlightCoin";
        hud->animCurveDisplay = engine::AnimationCurve({{0.0f, 0.5f}, {1.0f, 1.0f}});
        // Halfway there at half its time, then along to the end.
        hud->animCurveMove = engine::AnimationCurve({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
        root.SetActive(true);
        runner = &world.CreateGameObject("Runner").AddComponent<Runner>();
        world.Tick(kFrame);  // the HUD's start
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    engine::GameObject& Coin(std::size_t i) const { return hud->liCurrentCoin[i].CoinRect.Get()->gameObject(); }
    int Active() const {
        int n = 0;
        for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) n += Coin(i).activeSelf() ? 1 : 0;
        return n;
    }
    // Starts a flight as a caller runs it; returns its handle.
    engine::Coroutine Fly(bool force) { return runner->Run(hud->CoinMoveAnimation(force)); }
    int Pulses() const {
        const auto types = haptics->types();
        return static_cast<int>(std::count(types.begin(), types.end(), engine::HapticType::MediumImpact));
    }
};

TEST_F(HudLowTest, StartBuildsAPoolOfSwitchedOffCoinsShowsTheSavedTotalAndJoinsTheCollection) {
    ASSERT_EQ(hud->liCurrentCoin.size(), static_cast<std::size_t>(kPool));
    for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) {
        EXPECT_FALSE(Coin(i).activeSelf()) << i;
        EXPECT_EQ(Coin(i).transform().parent(), &hud->parentCoinAnimation.Get()->transform()) << i;
    }
    EXPECT_EQ(hud->txt_total_coins.Get()->text, "125");
    EXPECT_TRUE(static_cast<bool>(manager->collectCalls.coinFlight));
}

TEST_F(HudLowTest, NothingFliesForALevelThatEarnedNothingUnlessTheFlightIsForced) {
    end->i_CollectedCoins = 0;
    const engine::Coroutine idle = Fly(false);
    EXPECT_FALSE(runner->Running(idle)) << "it ends at once";
    Frames(5);
    EXPECT_EQ(Active(), 0);

    const engine::Coroutine forced = runner->Run(hud->ForceCoinMoveAnimation());
    EXPECT_TRUE(runner->Running(forced));
    EXPECT_EQ(Active(), kPool) << "the league bonus and the gift fly even so";
}

TEST_F(HudLowTest, TheCollectSequenceFliesTheCoinsOfALevelThatEarnedSome) {
    for (const int earned : {0, 7}) {
        end->i_CollectedCoins = earned;
        ASSERT_TRUE(manager->StartCollect(true));
        world.Tick(kFrame);
        EXPECT_EQ(Active(), earned ? kPool : 0) << earned << " coins earned";
        Frames(260);  // the collection's waits
        ASSERT_FALSE(manager->IsCollecting());
    }
}

TEST_F(HudLowTest, EachCoinScattersToAWholePositionWithinFiveHundredOfTheCentre) {
    Fly(true);
    std::set<std::pair<float, float>> spots;
    for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) {
        const glm::vec2 p = hud->liCurrentCoin[i].CoinRect.Get()->anchoredPosition();
        EXPECT_EQ(p, glm::floor(p)) << i;
        for (float v : {p.x, p.y}) {
            EXPECT_GE(v, -500.0f) << i;
            EXPECT_LT(v, 500.0f) << i;
        }
        spots.insert({p.x, p.y});
        const CurrentCoin& c = hud->liCurrentCoin[i];
        EXPECT_GE(c.MoveDuration, hud->minMoveDurationSpeed);
        EXPECT_LE(c.MoveDuration, hud->maxMoveDurationSpeed);
        EXPECT_GE(c.DisplayDuration, hud->minDisplaySpeed);
        EXPECT_LE(c.DisplayDuration, hud->maxDisplaySpeed);
    }
    EXPECT_GT(spots.size(), 15u) << "scattered, not stacked";
}

TEST_F(HudLowTest, CoinsPopInThenLeaveOneAfterAnotherAndTheFlightEndsRightAfterTheLastLeaves) {
    // A coin whose scale has left 0 has begun to appear (the display curve starts at half size).
    auto appeared = [this] {
        int n = 0;
        for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) n += Coin(i).transform().localScale().x > 0.0f;
        return n;
    };
    const engine::Coroutine flight = Fly(true);
    EXPECT_EQ(appeared(), 1) << "the first coin at once";
    Frames(1);
    EXPECT_EQ(appeared(), 2) << "0.01 s apart is a frame apart at 60 frames a second";
    Frames(kPool - 2);
    EXPECT_EQ(appeared(), kPool);

    // Then the moves, a frame apart; the flight waits for none of them to finish.
    int frames = 0;
    while (runner->Running(flight) && frames < 200) {
        world.Tick(kFrame);
        ++frames;
    }
    EXPECT_GE(frames, kPool) << "one move a frame";
    EXPECT_LE(frames, kPool + 2);
    EXPECT_TRUE(Coin(kPool - 1).activeSelf()) << "the last coin is still on its way when the flight ends";

    Frames(static_cast<int>(hud->maxMoveDurationSpeed / kFrame) + 2);
    EXPECT_EQ(Active(), 0) << "every coin is switched off once its move has lasted the longest move";
}

TEST_F(HudLowTest, AtTwoHundredFramesASecondTheCoinsStartTwoFramesApart) {
    Fly(true);
    for (int frame = 1; frame <= 6; ++frame) {
        world.Tick(0.005f);
        int n = 0;
        for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) n += Coin(i).transform().localScale().x > 0.0f;
        EXPECT_EQ(n, 1 + frame / 2) << "after " << frame << " frames of 5 ms";
    }
}

TEST_F(HudLowTest, CoinsReachTheCounterWhereItIsNowAtHalfSize) {
    Fly(true);
    // The counter moves while the coins fly (the screen is laid out again): they follow it.
    engine::RectTransform* target = counter->GetComponent<engine::RectTransform>();
    target->SetAnchoredPosition({-300, -150});
    Frames(kPool);  // every coin has appeared; coin 0 began its move a frame ago
    std::size_t checked = 0;
    for (int frame = 0; frame < 60 && checked < 3; ++frame) {
        world.Tick(kFrame);
        target->Apply();
        const glm::vec3 goal = counter->transform().position();
        for (std::size_t i = 0; i < 3; ++i) {
            const engine::Transform& t = Coin(i).transform();
            if (Coin(i).activeSelf() && glm::distance(t.position(), goal) < 0.5f) {
                EXPECT_NEAR(t.localScale().x, 0.5f, 1e-4f) << i;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 3u) << "the coins arrive before they are switched off";
}

TEST_F(HudLowTest, APoolIsReusedAndAFlightOverAnotherTakesItsCoinsBack) {
    std::vector<engine::GameObject*> pool;
    for (std::size_t i = 0; i < hud->liCurrentCoin.size(); ++i) pool.push_back(&Coin(i));
    const std::size_t objects = world.objectCount();

    const engine::Coroutine first = Fly(true);
    Frames(kPool + 8);  // coin 0 has been moving for some frames, coin 12 not yet
    const engine::Coroutine second = Fly(true);
    EXPECT_FALSE(runner->Running(first)) << "the first flight is over: its waiter goes on";
    EXPECT_TRUE(runner->Running(second));
    EXPECT_EQ(world.objectCount(), objects) << "no coin is made for the second flight";
    for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(&Coin(i), pool[i]) << i;
    // Nothing of the first flight goes on: neither coin 0's move (due to end about 16 frames
    // on) nor the moves it had still to start; the second flight's first move starts 20 frames on.
    for (int frame = 0; frame < kPool + 10; ++frame) {
        world.Tick(kFrame);
        ASSERT_EQ(Active(), kPool) << "frame " << frame << ": the first flight must not take a coin away";
    }
}

TEST_F(HudLowTest, OneMediumHapticPerCoinAndFlightEvenWhenItsCurveCrossesTwice) {
    // Past 0.8 early, back under it, and past it again at the end.
    hud->animCurveMove = engine::AnimationCurve({{0.0f, 0.0f}, {0.3f, 0.95f}, {0.6f, 0.5f}, {1.0f, 1.0f}});
    for (int flight = 1; flight <= 2; ++flight) {
        Fly(true);
        Frames(2 * kPool + 40);
        EXPECT_EQ(Pulses(), kPool * flight) << "after flight " << flight;
    }
    EXPECT_EQ(haptics->types().size(), static_cast<std::size_t>(2 * kPool)) << "no other pulse";
}

TEST_F(HudLowTest, TheEarnedCoinsLabelReadsItsNumberAndGoesAfterItsAnimationInRealTime) {
    engine::GameObject& o = Rect(world, "Earned", ui.canvas->transform(), {0.5f, 0.5f}, {0, 0}, {300, 100});
    engine::Text& label = o.AddComponent<engine::Text>();
    UIEarnCoins& earned = o.AddComponent<UIEarnCoins>();
    earned.SetCoinsNumber(5);
    EXPECT_EQ(label.text, "+5 !");
    earned.SetCoinsNumber(120);
    EXPECT_EQ(label.text, "+120 !");
    const engine::Handle<engine::GameObject> handle = engine::MakeHandle(o);
    world.time().timeScale = 0.0f;  // a frozen game still sees it go
    Frames(static_cast<int>(earned.animationSeconds / kFrame) - 3);
    EXPECT_TRUE(static_cast<bool>(handle.Get()));
    Frames(6);
    EXPECT_FALSE(static_cast<bool>(handle.Get()));
    world.time().timeScale = 1.0f;
}

}  // namespace
