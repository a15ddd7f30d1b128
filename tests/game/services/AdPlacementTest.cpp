// Rewarded videos: each outcome of a request, the missing-action error, the simulated network
// playing in real time, and the consent entry of the publisher services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/publisher/PublisherServices.h"
#include "game/save/SaveManager.h"
#include "game/services/AdActionManager.h"
#include "game/services/SdkManager.h"

namespace {

// Each test gets a fresh save container and an empty world, and log lines go to `logged` until
// TearDown puts the earlier sink back. The ad actions write into `outcome` through `this`. `world`
// is declared last and so destroyed first, while the vectors that its callbacks may still write to
// exist.
class AdTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = engine::Log::SetSink([this](engine::Log::Level, std::string_view l) { logged.emplace_back(l); });
        SaveManager::NewContainer();
    }
    void TearDown() override { engine::Log::SetSink(previousSink); }

    template <class Service>
    Service& Install(std::unique_ptr<Service> service) {
        return Install(world, std::move(service));
    }
    template <class Service>
    static Service& Install(engine::World& into, std::unique_ptr<Service> service) {
        // The reference is taken before the pointer is moved. Moving a unique_ptr hands over
        // ownership but leaves the object at its address, so tests can go on steering the service
        // through `ref` while its new owner lives.
        Service& ref = *service;
        auto& services = into.CreateGameObject("Services");
        services.AddComponent<SDKs::Manager>(std::make_unique<publisher::PublisherServices>(std::move(service)));
        services.AddComponent<AdActionManager>();
        return ref;
    }
    // Records which action ran.
    void Ask() {
        // The actions append instead of setting a flag, so comparing the whole vector shows which
        // one ran and also that it ran once.
        AdActionManager::AskForAd([this] { outcome.push_back("planned"); }, [this] { outcome.push_back("cancel"); });
    }

    engine::Log::Sink previousSink;
    std::vector<std::string> logged;
    std::vector<std::string> outcome;
    engine::World world;
};

TEST_F(AdTest, EachOutcomeRunsItsActionOnceWhenTheVideoCloses) {
    auto& ads = Install(std::make_unique<publisher::ScriptedAdService>());
    struct Case {
        bool earned;
        const char* expected;
    };
    // Both cases use the same service and manager, so the second round also shows that a finished
    // request leaves the way open for another.
    for (const Case c : {Case{true, "planned"}, Case{false, "cancel"}}) {
        outcome.clear();
        Ask();
        EXPECT_TRUE(outcome.empty()) << "nothing runs before the video closes";
        ASSERT_TRUE(ads.Close(c.earned));
        EXPECT_EQ(outcome, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ads.Close(true)) << "the completion is spent";
    }
}

TEST_F(AdTest, NoVideoReadyRunsNothingAndTheOfferCanBeTriedAgain) {
    auto& ads = Install(std::make_unique<publisher::ScriptedAdService>());
    ads.ready = false;
    // With no video ready, neither the planned nor the cancel action runs. Turning `ready` on is
    // then enough for the same request to succeed.
    Ask();
    EXPECT_EQ(ads.showCount, 0);
    EXPECT_TRUE(outcome.empty());
    ads.ready = true;
    Ask();
    ads.Close(true);
    EXPECT_EQ(outcome, std::vector<std::string>{"planned"});
}

TEST_F(AdTest, AMissingPlannedActionIsLoggedAndCancels) {
    auto& ads = Install(std::make_unique<publisher::ScriptedAdService>());
    // Without a planned action the cancel action runs inside the call itself, before any video:
    // `showCount` stays 0 and no Close is needed.
    AdActionManager::AskForAd(nullptr, [this] { outcome.push_back("cancel"); });
    EXPECT_EQ(outcome, std::vector<std::string>{"cancel"});
    EXPECT_EQ(ads.showCount, 0);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("Missing action to be done after ad"), std::string::npos);
    AdActionManager::AskForAd(nullptr, nullptr);  // neither action: only the error
}

TEST_F(AdTest, TheSimulatedNetworkPlaysInRealTimeWithTheChosenOutcome) {
    struct Case {
        publisher::AdsMode mode;
        std::vector<std::string> expected;
    };
    // The last row expects an empty list: in that mode neither action runs, even after the time a
    // video would have taken.
    const std::vector<Case> cases = {
        {publisher::AdsMode::Watched, {"planned"}},
        {publisher::AdsMode::Closed, {"cancel"}},
        {publisher::AdsMode::None, {}},
    };
    for (const Case& c : cases) {
        // A world per case ends the managers of the previous round before the next ones are
        // installed.
        engine::World fresh;
        outcome.clear();
        Install(fresh, std::make_unique<publisher::SimulatedAdService>(c.mode, 1.0f));
        // Scaled time stands still from here, so a service that counted it would never finish and
        // the first two cases would fail.
        fresh.time().timeScale = 0.0f;  // the revive screen freezes the game behind the video
        Ask();
        // 30 ticks of 1/60 s make 0.5 s. The 40 that follow bring the total to 70/60, about 1.17
        // s, far enough past one second for float rounding not to matter.
        for (int i = 0; i < 30; ++i) fresh.Tick(1.0f / 60.0f);
        EXPECT_TRUE(outcome.empty()) << "half a second into a one-second video";
        for (int i = 0; i < 40; ++i) fresh.Tick(1.0f / 60.0f);
        EXPECT_EQ(outcome, c.expected);
    }
}

TEST_F(AdTest, ConsentInterstitialShowsUntilTheServicesReportAnAnswer) {
    Install(std::make_unique<publisher::ScriptedAdService>());
    publisher::PublisherServices& services = SDKs::Manager::Instance()->services();
    SDKs::Manager::Initialize();
    EXPECT_EQ(services.interstitialsShown(), 1);

    // A refusal counts as an answer too. It clears `listenToGdprEvent`, and the second Initialize
    // below therefore leaves the count at 1.
    SDKs::Manager::OnGDPRResult(false);
    EXPECT_FALSE(SaveManager::saveContainer.listenToGdprEvent);
    EXPECT_FALSE(SaveManager::saveContainer.gdpr_accepted);
    SDKs::Manager::Initialize();
    EXPECT_EQ(services.interstitialsShown(), 1);
}

}  // namespace
